/*
 * Steps an index around 1 to 3 and maps each index to a background file.
 */
#include "ui/carousel.h"

namespace {
constexpr int kPictures = 3;
}

int Carousel::next() {
    index_ = index_ % kPictures + 1;
    return index_;
}

int Carousel::previous() {
    // From 1: (1 + 3 − 2) % 3 + 1 = 3; from 3: 4 % 3 + 1 = 2.
    index_ = (index_ + kPictures - 2) % kPictures + 1;
    return index_;
}

QString Carousel::imageName(int index) {
    switch (index) {
    case 2:
        return QStringLiteral("res/rc_bg1.png");
    case 3:
        return QStringLiteral("res/rc_bg2.png");
    default:
        return QStringLiteral("res/rc_bg.png");
    }
}
