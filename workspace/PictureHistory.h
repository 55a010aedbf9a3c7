#pragma once

#include "workspace/PictureState.h"

#include <QObject>
#include <cstddef>
#include <deque>

namespace tesserin {

class Workspace;

// Undo and redo for the picture commands of every window. The history
// watches the workspace rather than the commands: whatever one command
// changes (it may emit several signals) becomes one step when control
// returns to the event loop, or at settle().
//
// Memory is bounded twice: at most maxSteps steps, and the pixel memory that
// only the history holds (the pictures of earlier and later states that the
// workspace no longer shares) stays within byteBudget. Past either bound the
// oldest undo steps are dropped first. A step costs only the pictures it
// replaced, so with the default budget 20 steps fit whenever a step replaces
// at most byteBudget / 20 bytes of pixels (a 4000 x 4000 picture, say).
class PictureHistory : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t defaultByteBudget = std::size_t(1) << 30;
    static constexpr int defaultMaxSteps = 50;

    explicit PictureHistory(Workspace &ws, std::size_t byteBudget = defaultByteBudget, int maxSteps = defaultMaxSteps,
                            QObject *parent = nullptr);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoSteps() const { return static_cast<int>(m_undo.size()); }
    int redoSteps() const { return static_cast<int>(m_redo.size()); }
    // The pixel memory only the history keeps alive.
    std::size_t heldBytes() const;

    // Puts the workspace back as it was before the last step, or forward
    // again; nothing when there is no such step.
    void undo();
    void redo();
    // Forgets every step: the workspace as it is now is the start (after a
    // picture is opened, say).
    void reset();
    // Takes the step of changes made since the last one now, instead of when
    // control returns to the event loop.
    void settle();

signals:
    // The steps available changed.
    void changed();

private:
    void scheduleSettle();
    void trim();

    Workspace &m_ws;
    std::size_t m_byteBudget;
    int m_maxSteps;
    PictureState m_current;
    std::deque<PictureState> m_undo; // oldest first
    std::deque<PictureState> m_redo; // next redo last
    bool m_settlePending = false;
    // Set while undo or redo writes to the workspace, whose signals then
    // are not a new step.
    bool m_applying = false;
};

} // namespace tesserin
