#pragma once

#include <vector>

#include "console/mouse_areas.h"
#include "state/reader.h"

namespace vellumark {

// The number of items the grid shows: ItemCount, but never more than the 103 names of
// the menu table.
int ShownItemCount(const Settings& settings);

// Chooses the grid for ItemCount once at start-up: sets R, T and L, fills in the
// layout's default start columns in settings.GridColumns (so that a later rewrite of
// the settings file stores them) and gives every shown item its column and row.
void ChooseMenuLayout(Reader& reader);

// Every shown item as blank, name, blank by direct writes in MenuItemColours.
void PaintMenuItems(Reader& reader);
// The selected item as blank, name, blank by cursor writes in HighlightBarColours.
void HighlightSelectedItem(Reader& reader);

// The highlight movements of the menu loop.
enum class MenuMove { Back, On, Right, Left, First, Last };

// Whether a move is made at all: an empty menu has none, and a menu of one column
// (17 items or fewer) refuses Right and Left.
bool MoveAllowed(int count, MenuMove move);
// The item a move selects from `selected` in a menu of `count` items laid out as
// `layout`, wrapping around at both ends; the move must be allowed.
int MovedSelection(const MenuLayout& layout, int count, int selected, MenuMove move);

// Moves the highlight with its tone and repaints the items it touched.
void MoveHighlight(Reader& reader, MenuMove move);
// Moves the highlight to a shown item as the movement keys do.
void MoveHighlightTo(Reader& reader, int item);

// The cells of every shown item, each area with its item as the place: the highlighted
// one first, as Enter, then the others from the last painted, which shows on top.
void AddItemAreas(const Reader& reader, std::vector<MouseArea>& areas);

}  // namespace vellumark
