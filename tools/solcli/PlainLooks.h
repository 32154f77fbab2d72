// The looks solcli gives a table when no "data\Styles.sty" can be read: one
// style whose changes all happen at once, without scatter, tilt or hint lift,
// a card set of 100 x 140 units without pictures and the default scoring.
// They are read from text of their own through the style manager's readers,
// as a styles file would be.
#pragma once

namespace solcli {

void loadPlainLooks();

} // namespace solcli
