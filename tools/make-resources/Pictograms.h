/*
 * Declares drawing functions that share one signature, so that a table can hold them as plain
 * function pointers. The caller scales the painter to the box and picks the colours before
 * calling.
 */
#pragma once

#include "Glyph.h"

// The white pictograms of the tiles, each in its 100 × 100 box.
namespace pictogram {
void envelope(const Glyph& g);
// The badge keeps its alarm colour whatever ink and ground the Glyph carries.
void envelopeWithBadge(const Glyph& g);
void envelopeWithPencil(const Glyph& g);
void openLetter(const Glyph& g);
void paperPlane(const Glyph& g);
void chat(const Glyph& g);
void person(const Glyph& g);
void personOnline(const Glyph& g);
void personWithHat(const Glyph& g);
void personSearch(const Glyph& g);
void twoPeople(const Glyph& g);
void threePeople(const Glyph& g);
void footprints(const Glyph& g);
void gear(const Glyph& g);
void camera(const Glyph& g);
void happyFace(const Glyph& g);
void sadFace(const Glyph& g);
void magnifier(const Glyph& g);
// Shares its name with the global path builder star(), so code that can see both has to qualify
// it.
void star(const Glyph& g);
void globe(const Glyph& g);
void house(const Glyph& g);
void tileGrid(const Glyph& g);
void backArrow(const Glyph& g);
void reload(const Glyph& g);
void forward(const Glyph& g);
void backward(const Glyph& g);
void bug(const Glyph& g);
void save(const Glyph& g);
void savedInTray(const Glyph& g);
void savedCheck(const Glyph& g);
void smilingBubble(const Glyph& g);
} // namespace pictogram
