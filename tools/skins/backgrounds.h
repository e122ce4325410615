#pragma once

#include <QImage>

namespace skins {

/// One of the three 1000 × 656 carousel backgrounds (0: screen recording,
/// 1: sound, 2: editing), each with its own colour world.
QImage largeBackground(int variant);
/// The 484 × 354 background of the small pages (error, uninstall confirmation).
QImage smallBackground();
/// The 594 × 444 background of the uninstall survey.
QImage surveyBackground();

} // namespace skins
