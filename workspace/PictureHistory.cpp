/*
 * Builds undo steps by comparing snapshots of the workspace, not by hearing from the commands. A
 * change signal queues one settle for the next turn of the event loop, and settle moves m_current
 * onto the undo stack when the workspace no longer matches it. Undo and redo settle first, then
 * pass m_current between the two stacks and write the new one back. m_current is the state last
 * taken and is in neither stack.
 */
#include "workspace/PictureHistory.h"

#include "workspace/Workspace.h"

#include <QTimer>
#include <set>

namespace tesserin {

PictureHistory::PictureHistory(Workspace &ws, std::size_t byteBudget, int maxSteps, QObject *parent)
    : QObject(parent), m_ws(ws), m_byteBudget(byteBudget), m_maxSteps(maxSteps < 1 ? 1 : maxSteps),
      m_current(ws.pictureState())
{
    connect(&m_ws, &Workspace::picturesChanged, this, &PictureHistory::scheduleSettle);
    connect(&m_ws, &Workspace::visibilityChanged, this, &PictureHistory::scheduleSettle);
    connect(&m_ws, &Workspace::sizeTextChanged, this, &PictureHistory::scheduleSettle);
    connect(&m_ws, &Workspace::resizeModeChanged, this, &PictureHistory::scheduleSettle);
}

void PictureHistory::scheduleSettle()
{
    // The pending flag folds a burst of signals into one queued call.
    if (m_applying || m_settlePending)
        return;
    m_settlePending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct settle() or a reset() clears the flag but cannot withdraw the timer, which then
        // finds nothing to do.
        if (m_settlePending)
            settle();
    });
}

void PictureHistory::settle()
{
    m_settlePending = false;
    PictureState now = m_ws.pictureState();
    if (now.sameAs(m_current))
        return;
    m_undo.push_back(std::move(m_current));
    m_current = std::move(now);
    m_redo.clear();
    trim();
    emit changed();
}

void PictureHistory::undo()
{
    // Changes still waiting become a step of their own here, so undo takes back those and not an
    // older step with them.
    settle();
    if (m_undo.empty())
        return;
    m_redo.push_back(std::move(m_current));
    m_current = std::move(m_undo.back());
    m_undo.pop_back();
    m_applying = true;
    m_ws.restorePictureState(m_current);
    m_applying = false;
    emit changed();
}

void PictureHistory::redo()
{
    // If changes were waiting, this empties m_redo and the redo below does nothing.
    settle();
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_current));
    m_current = std::move(m_redo.back());
    m_redo.pop_back();
    m_applying = true;
    m_ws.restorePictureState(m_current);
    m_applying = false;
    trim();
    emit changed();
}

void PictureHistory::reset()
{
    m_settlePending = false;
    m_current = m_ws.pictureState();
    m_undo.clear();
    m_redo.clear();
    emit changed();
}

std::size_t PictureHistory::heldBytes() const
{
    // Pixel memory counted once however many states share it, and not at
    // all while the workspace shows it.
    std::set<const uchar *> counted;
    for (const Picture *p : {&m_current.workingPicture, &m_current.stretchedPicture, &m_current.loadedPicture})
        counted.insert(p->sharedPixels().get());
    std::size_t bytes = 0;
    for (const auto *steps : {&m_undo, &m_redo})
        for (const PictureState &s : *steps)
            for (const Picture *p : {&s.workingPicture, &s.stretchedPicture, &s.loadedPicture})
                if (!p->isEmpty() && counted.insert(p->sharedPixels().get()).second)
                    bytes += p->bytesPerLine() * static_cast<std::size_t>(p->height());
    return bytes;
}

void PictureHistory::trim()
{
    while (static_cast<int>(m_undo.size() + m_redo.size()) > m_maxSteps && !m_undo.empty())
        m_undo.pop_front();
    // Measured again after each drop, because a dropped state frees only the pixels that no other
    // state shares.
    while (heldBytes() > m_byteBudget && !m_undo.empty())
        m_undo.pop_front();
    // Redo steps go only when nothing older is left to give up.
    while (heldBytes() > m_byteBudget && !m_redo.empty())
        m_redo.pop_front();
}

} // namespace tesserin
