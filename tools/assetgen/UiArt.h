#pragma once
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPainter.h"

enum class Symbol {
    None, Coin, Jade, Star, StarEmpty, Lock, Clock, Flag, Heart, Sword, Spear, Bow, Shield, Dice, SoundOn, SoundOff,
    Bag, Trophy, Gear, Home, Pause, Play, Restart, Skull, Scroll, Fire, Ice, Wind, Water, Lightning, Up, Down,
    Left, Right, Plus, Check, Potion, Chest
};

// Interface pictures: buttons, nine-slice panels, plates, captions, icons and bars.
class UiArt {
public:
    explicit UiArt(TextPainter& tp) : tp_(tp) {}

    // Focused buttons are lighter, gold-rimmed and glowing so focus alone is easy to follow.
    // captionLeft > 0 keeps the caption right of that column (a cost is drawn left of it).
    Canvas button(int w, int h, const std::string& caption, bool focused, Rgba base = Rgba(176, 58, 40),
                  int captionLeft = 0);
    Canvas roundButton(int size, Symbol s, bool focused, Rgba base = Rgba(60, 110, 170));
    Canvas disabledButton(int w, int h, const std::string& caption);
    // Nine-slice panel whose corners and edges lie exactly in the slice's cells.
    Canvas panel(int w, int h, IRect slice, Rgba fill, Rgba border);
    Canvas plate(int w, int h, Rgba base, const std::string& caption = "");
    Canvas caption(const std::string& text, int size, Rgba top, Rgba bottom, Rgba outline = Rgba(50, 25, 10));
    Canvas icon(int w, int h, Symbol s, Rgba bg, bool framed = true);
    Canvas symbol(int w, int h, Symbol s);
    Canvas arrow(int w, int h, Symbol dir, Rgba c);
    Canvas bar(int w, int h, Rgba top, Rgba bottom);   // the same along x, for tiled bars
    Canvas frame(int w, int h, Rgba c, int thick);       // clear middle
    Canvas glowDisc(int size, Rgba c);
    Canvas vignette(int size, int clear, Rgba c);       // dark edges, clear centre

    void drawSymbol(Canvas& c, double cx, double cy, double r, Symbol s);
    TextPainter& text() { return tp_; }

private:
    TextPainter& tp_;
};
