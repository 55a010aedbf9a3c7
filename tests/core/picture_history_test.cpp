// Undo and redo over the workspace: every command's result comes back
// exactly (pictures, sizes, the shown view), one command is one step, and
// the memory the history keeps stays within its bounds.
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"
#include "workspace/PictureHistory.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tesserin;

namespace {

Picture gradient(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 37 % 256), std::uint8_t(y * 53 % 256), std::uint8_t((x + y) * 11 % 256)});
    return p;
}

// A state compared by value: equal pixels, not the same memory.
struct Seen {
    Picture working, stretched, loaded;
    int openedWidth, openedHeight, resizeMode;
    QString sizeText;
    bool workingVisible, stretchedVisible;
    explicit Seen(const Workspace &ws)
        : working(ws.workingPicture()), stretched(ws.stretchedPicture()), loaded(ws.loadedPicture()),
          openedWidth(ws.openedWidth()), openedHeight(ws.openedHeight()), resizeMode(ws.resizeMode()),
          sizeText(ws.sizeText()), workingVisible(ws.workingPictureVisible()), stretchedVisible(ws.stretchedPictureVisible())
    {
        // Own pixels, so that a later change in place cannot reach them.
        for (Picture *p : {&working, &stretched, &loaded})
            if (!p->isEmpty())
                p->row(0);
    }
    bool operator==(const Seen &o) const
    {
        return working == o.working && stretched == o.stretched && loaded == o.loaded && openedWidth == o.openedWidth
            && openedHeight == o.openedHeight && resizeMode == o.resizeMode && sizeText == o.sizeText
            && workingVisible == o.workingVisible && stretchedVisible == o.stretchedVisible;
    }
};

struct Command {
    const char *name;
    std::function<void(Workspace &)> run;
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {"gray", [](Workspace &ws) { runMonochrome(ws); }},
        {"eight colors, diffusion", [](Workspace &ws) { runReduction(ws, ReductionMethod::Diffusion, ReductionColors::Eight); }},
        {"black and white, simple", [](Workspace &ws) { runReduction(ws, ReductionMethod::Simple, ReductionColors::BlackWhite); }},
        {"stretch", [](Workspace &ws) { ws.setResizeMode(1); runStretch(ws, 13, 5); }},
        {"actual size", [](Workspace &ws) { showActualSize(ws); }},
        {"restore", [](Workspace &ws) { restorePicture(ws); }},
    };
    return list;
}

} // namespace

// Each command after each other one: undo walks back through the states
// before them exactly, redo forward again. A command that changed what the
// workspace holds is always a step.
TEST(PictureHistory, UndoAndRedoGiveBackEveryCommandsStatesExactly)
{
    for (const Command &first : commands()) {
        for (const Command &second : commands()) {
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            Workspace ws;
            showOpenedPicture(ws, gradient(9, 6));
            PictureHistory history(ws);
            std::vector<Seen> states{Seen(ws)};
            for (const Command *command : {&first, &second}) {
                command->run(ws);
                history.settle();
                const Seen now(ws);
                if (!(now == states.back())) {
                    EXPECT_EQ(history.undoSteps(), int(states.size())) << command->name << " made no step";
                }
                if (history.undoSteps() == int(states.size()))
                    states.push_back(now);
            }
            ASSERT_EQ(history.undoSteps(), int(states.size()) - 1);
            for (std::size_t k = states.size() - 1; k-- > 0;) {
                history.undo();
                EXPECT_TRUE(Seen(ws) == states[k]) << "undo to state " << k;
            }
            EXPECT_FALSE(history.canUndo());
            history.undo(); // nothing left: no change
            EXPECT_TRUE(Seen(ws) == states.front());
            for (std::size_t k = 1; k < states.size(); ++k) {
                history.redo();
                EXPECT_TRUE(Seen(ws) == states[k]) << "redo to state " << k;
            }
            EXPECT_FALSE(history.canRedo());
        }
    }
}

// A command emits several signals; it is still one step, taken when control
// returns to the event loop. A command that changes nothing is no step, and
// a new step drops what could be redone.
TEST(PictureHistory, OneCommandIsOneStep)
{
    Workspace ws;
    showOpenedPicture(ws, gradient(8, 8));
    PictureHistory history(ws);
    ws.setResizeMode(1);
    runStretch(ws, 16, 16); // stretched picture, visibility and size text
    QCoreApplication::processEvents();
    EXPECT_EQ(history.undoSteps(), 1);
    ws.setVisibility(false, true); // already so
    QCoreApplication::processEvents();
    EXPECT_EQ(history.undoSteps(), 1);

    runMonochrome(ws);
    history.settle();
    EXPECT_EQ(history.undoSteps(), 2);
    history.undo();
    EXPECT_EQ(history.redoSteps(), 1);
    runReduction(ws, ReductionMethod::Simple, ReductionColors::Eight);
    history.settle();
    EXPECT_EQ(history.redoSteps(), 0);
    EXPECT_EQ(history.undoSteps(), 2);

    // Undo's own changes to the workspace are not a step of their own.
    history.undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(history.undoSteps(), 1);
    EXPECT_EQ(history.redoSteps(), 1);

    history.reset();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

// At least 20 steps are kept when they fit; past the step limit or the byte
// budget the oldest go first, and the memory held never exceeds the budget.
TEST(PictureHistory, KeepsItsBounds)
{
    struct Case {
        const char *name;
        std::size_t budget;
        int maxSteps;
        int commands;
        int expectedSteps;
    };
    // Each step of a 100 x 100 picture gray/restore pair replaces one
    // picture of 100 rows of 300 bytes.
    const std::size_t step = 300 * 100;
    const Case cases[] = {
        {"plenty of room", PictureHistory::defaultByteBudget, PictureHistory::defaultMaxSteps, 30, 30},
        {"step limit", PictureHistory::defaultByteBudget, 20, 30, 20},
        {"budget of 5 pictures", 5 * step, 50, 30, 5},
        {"budget below one picture", step / 2, 50, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        showOpenedPicture(ws, gradient(100, 100));
        PictureHistory history(ws, c.budget, c.maxSteps);
        std::vector<Seen> states{Seen(ws)};
        for (int i = 0; i < c.commands; ++i) {
            // Alternate so that every step leaves a different picture behind.
            if (i % 2 == 0)
                runMonochrome(ws);
            else
                ws.changeWorkingPicture([i](Picture &p) { p.setPixel(i, 0, {1, 2, 3}); });
            history.settle();
            states.emplace_back(ws);
            EXPECT_LE(history.heldBytes(), c.budget);
        }
        EXPECT_EQ(history.undoSteps(), c.expectedSteps);
        // Every step kept undoes to the right state, the newest first.
        for (int k = 1; k <= c.expectedSteps; ++k) {
            history.undo();
            EXPECT_TRUE(Seen(ws) == states[states.size() - 1 - std::size_t(k)]) << "undo " << k;
        }
        EXPECT_FALSE(history.canUndo());
    }
}
