#pragma once

#include <QString>
#include <QStringList>

namespace tesserin {

// How a reduction spreads the difference between a pixel and its chosen
// color. None keeps the reduction's own method (simple or today's
// Floyd-Steinberg diffusion); the error diffusion kernels spread each error
// to neighbours ahead of the walk; Ordered adds a fixed 8 x 8 pattern of
// offsets before the nearest color is chosen.
enum class DitherKernel {
    None = 0,
    FloydSteinberg,
    JarvisJudiceNinke,
    Stucki,
    Atkinson,
    Burkes,
    Sierra3,
    Sierra2,
    SierraLite,
    Ordered,
};

// The dithering a reduction uses. The defaults leave the reduction as its
// method says.
struct DitherSettings {
    DitherKernel kernel = DitherKernel::None;
    // Every second row (the second, fourth, ... from the top) is walked
    // right to left with the kernel mirrored.
    bool serpentine = false;
    // Percent of each error share (or of the ordered pattern's spread), 0..100.
    int strength = 100;

    friend bool operator==(const DitherSettings &, const DitherSettings &) = default;
    bool isDefault() const { return *this == DitherSettings{}; }
};

// The names the command line and the settings use, in the order of the
// enum from FloydSteinberg on: "fs", "jjn", ..., "ordered".
QStringList ditherKernelNames();
// The kernel of a name, or None for an unknown one.
DitherKernel ditherKernelOfName(const QString &name);
QString ditherKernelName(DitherKernel kernel);

} // namespace tesserin
