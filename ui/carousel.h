#pragma once

#include <QString>

/// Which of the three install backgrounds is shown: index 1, 2 or 3, starting
/// at 1; the arrows step through them in a circle. UI thread.
class Carousel {
  public:
    int index() const { return index_; }
    /// Steps forward (1 → 2 → 3 → 1) and returns the new index.
    int next();
    /// Steps back (1 → 3 → 2 → 1) and returns the new index.
    int previous();
    /// The background picture of `index`: "res/rc_bg.png", "res/rc_bg1.png"
    /// or "res/rc_bg2.png"; the first one for any other index.
    static QString imageName(int index);

  private:
    int index_ = 1;
};
