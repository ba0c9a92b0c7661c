#pragma once

#include <QIcon>

class QPainter;

namespace petri {

// The pictures of the left tool bar (43 x 44): 0 place, 1 transition, 2 arc,
// 3 move, 4 delete, 5 text label.
QIcon toolImage(int index);

// The pictures of the top tool bar and the menu (16 x 16): 0 step, 1 start,
// 2 stop, 3 timer, 4 reload, 5 matrix editor, 6 new, 7 open, 8 save, 9 save as.
QIcon menuImage(int index);

// The window icon, a butterfly (48 x 48).
QIcon butterflyIcon();
// The butterfly drawn into a 48 x 48 area at the painter's origin, for the
// icon and for the icon files of the installed program.
void drawButterfly(QPainter& p);

}  // namespace petri
