#pragma once

#include "colortext/ColorTextGrid.h"
#include "colortext/StockList.h"
#include "imaging/DitherSettings.h"
#include "imaging/NearestColor.h"
#include "picture/Picture.h"
#include "workspace/PictureState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>

namespace tesserin {

// The program-wide state every window works on: the three pictures of the
// main window with their shown/hidden state, the opened size, the size text,
// the resize mode, the color text setting and its last conversion.
// main.cpp builds one and hands it to every window; the
// windows follow it through the signals.
//
// The pictures are private: every change goes through a setter that tells
// the windows, so no command can change a picture and forget to say so.
class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject *parent = nullptr);

    // The working picture, the stretched view and the loaded copy.
    const Picture &workingPicture() const { return m_workingPicture; }
    const Picture &stretchedPicture() const { return m_stretchedPicture; }
    const Picture &loadedPicture() const { return m_loadedPicture; }

    // The size of the picture as opened; 0 until a picture is opened.
    int openedWidth() const { return m_imageWidth; }
    int openedHeight() const { return m_imageHeight; }

    // A newly opened picture: the working picture and the loaded copy (both
    // share the pixels until one is changed), the opened width and height.
    void setOpenedPicture(const Picture &picture);
    void setWorkingPicture(Picture picture);
    void setStretchedPicture(Picture picture);
    // Lets go of the loaded copy, for a run that never restores it: the
    // working picture is then changed in place instead of copied first.
    void dropLoadedPicture();
    // Changes the working picture in place (no copy when nothing shares its
    // pixels) and tells the windows afterwards, also when change throws.
    template <typename Change>
    void changeWorkingPicture(Change &&change)
    {
        struct Notify {
            Workspace *ws;
            ~Notify() { emit ws->picturesChanged(); }
        } notify{this};
        change(m_workingPicture);
    }

    bool workingPictureVisible() const { return m_workingPictureVisible; }
    bool stretchedPictureVisible() const { return m_stretchedPictureVisible; }

    const QString &sizeText() const { return m_sizeText; }

    int resizeMode() const { return m_resizeMode; }
    // Sets the mode; resizeModeChanged() fires only on a real change, which
    // the resize window handles like the user's own choice.
    void setResizeMode(int mode);

    int colorTextMode() const { return m_colorTextMode; }
    void setColorTextMode(int mode) { m_colorTextMode = mode; }
    const ColorTextGrid &colorTextGrid() const { return m_colorTextGrid; }
    void setColorTextGrid(ColorTextGrid grid) { m_colorTextGrid = std::move(grid); }

    // The palette picked for reductions and for the color text's names; null
    // until the user picks one, and then everything works as it always has.
    const std::shared_ptr<const Palette> &palette() const { return m_palette; }
    void setPalette(std::shared_ptr<const Palette> palette)
    {
        m_palette = std::move(palette);
        m_hasPlan = false;
        m_planStock.reset();
        emit paletteChanged();
    }
    // Whether a material plan was run with the palette in use, and the stock
    // it was planned with (null: none), whose packs and prices make the
    // shopping list's costs. A new palette ends the plan.
    bool hasPlan() const { return m_hasPlan; }
    const std::shared_ptr<const StockList> &planStock() const { return m_planStock; }
    void setPlan(std::shared_ptr<const StockList> stock)
    {
        m_hasPlan = true;
        m_planStock = std::move(stock);
    }
    // How the nearest palette entry is measured.
    ColorMetric paletteMetric = ColorMetric::Rgb;
    // The dithering of reductions; the default leaves them as their method says.
    DitherSettings dither;
    // The encoding of the color text's CSV file.
    TextEncoding csvEncoding = TextEncoding::ShiftJis;
    // Whether the CSV names a material palette's entries by name or by code.
    EntryNaming csvNaming = EntryNaming::Name;

    // Size refresh: the size text = "w×h", shown by the size label.
    void refreshSize(int width, int height);
    // Working picture shown, stretched view hidden, resize mode 0.
    void showWorkingPicture();
    // Working picture hidden, stretched view shown.
    void showStretchedView();
    // Only the visibility flags (showActualSize, the resize window's "等倍").
    void setVisibility(bool workingPictureVisible, bool stretchedPictureVisible);

    // The pictures and their settings as they are now, and put back as they
    // were (undo): every signal of a change follows.
    PictureState pictureState() const;
    void restorePictureState(const PictureState &state);

    // The picture commands applied since the picture was opened, in order,
    // as ProjectSteps.h describes them. A command notes its step when it
    // has done its work; a command run by another one (the plan's reduction
    // to the eight colors, say) notes nothing of its own, see StepNote.
    const QJsonArray &steps() const { return m_steps; }
    // Forgets the steps: the pictures as they are now are the start.
    void clearSteps() { m_steps = QJsonArray(); }

    // The picture the resize mode names: the inspector's source.
    const Picture &inspectedPicture() const { return m_resizeMode == 0 ? m_workingPicture : m_stretchedPicture; }

signals:
    void sizeTextChanged(const QString &text);
    void resizeModeChanged(int mode);
    void visibilityChanged();
    void picturesChanged();
    void paletteChanged();

private:
    friend class StepNote;
    QJsonArray m_steps;
    int m_stepDepth = 0;
    Picture m_workingPicture;
    Picture m_stretchedPicture;
    Picture m_loadedPicture;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_colorTextMode = 0;
    ColorTextGrid m_colorTextGrid;
    std::shared_ptr<const Palette> m_palette;
    bool m_hasPlan = false;
    std::shared_ptr<const StockList> m_planStock;
    QString m_sizeText;
    int m_resizeMode = 0;
    // At start both covers no area and both count as shown.
    bool m_workingPictureVisible = true;
    bool m_stretchedPictureVisible = true;
};

// Notes a picture command's step in the workspace once the command has
// done its work (commit()); a command that throws notes nothing. Only the
// outermost note of nested commands counts, so a command built from others
// is one step.
class StepNote {
public:
    StepNote(Workspace &ws, QJsonObject step) : m_ws(ws), m_step(std::move(step)) { ++m_ws.m_stepDepth; }
    ~StepNote() { --m_ws.m_stepDepth; }
    StepNote(const StepNote &) = delete;
    StepNote &operator=(const StepNote &) = delete;
    void commit()
    {
        if (m_ws.m_stepDepth == 1)
            m_ws.m_steps.append(m_step);
    }

private:
    Workspace &m_ws;
    QJsonObject m_step;
};

} // namespace tesserin
