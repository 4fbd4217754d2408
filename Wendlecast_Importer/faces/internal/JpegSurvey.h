#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

#include <optional>

// What a JPEG file asks of its decoder, read from its markers alone: the
// picture's size, how it is coded and how many scans it has. It decides
// whether a file is worth decoding before the decoder has spent anything.
struct JpegSurvey {
    QSize size;
    bool progressive = false;
    int scans = 0;
    // The bytes the decoder holds when it must keep every block's
    // coefficients until the last scan has come: 64 two-byte coefficients
    // per block of 8 × 8 samples, each component at its own sampling.
    qint64 coefficientBytes = 0;

    // Whether the decoder keeps the whole picture's coefficients: a
    // progressive picture, or one whose components come in several scans.
    [[nodiscard]] bool buffered() const { return progressive || scans > 1; }

    // The survey of a complete file: from its start-of-image marker through
    // one frame and its scans to the end-of-image marker. None for anything
    // else: a file cut short, a segment that overruns the file, a frame of a
    // kind the decoder does not know (lossless, hierarchical), a second
    // frame, or no frame or scan at all.
    [[nodiscard]] static std::optional<JpegSurvey> of(QByteArrayView bytes);
};
