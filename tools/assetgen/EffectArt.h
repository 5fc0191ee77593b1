/*
 * Declares generators for effect art: they take a number n, with a colour, size, seed or switch
 * where the shape needs one, and hand back a Frames list by value. blank takes no argument, and
 * speedLines returns a single Canvas instead of a list. Every function is static, so callers need
 * no EffectArt object.
 */
#pragma once
#include <vector>

#include "tools/assetgen/Canvas.h"

using Frames = std::vector<Canvas>;

// Skill and combat effects as shapes and particles; frames face or move right.
class EffectArt {
public:
    static Frames thunder(int n);
    static Frames vertigo(int n);
    static Frames chant(int n, Rgba c);
    static Frames flame(int n, int w, int h, double seed);
    static Frames poisonSpray(int n);
    static Frames poisonCloud(int n);
    static Frames poisonMark(int n);
    static Frames cyclone(int n, Rgba c);
    static Frames waterDragon(int n);
    static Frames arrowReady(int n);
    static Frames arrowLoop(int n);
    static Frames arrowFly(int n);
    static Frames spears(int n);
    static Frames iceWave(int n, bool spreading);
    static Frames iceUp(int n);
    static Frames iceBlock(int n);
    static Frames iceOut(int n);
    static Frames slash(int n);
    static Frames blank();
    static Frames store(int n);
    static Frames wave(int n, Rgba c, bool travelling);
    static Frames splash(int n);
    static Frames cooldown(int n);
    static Frames burst(int n, Rgba c, int size, bool rays);
    static Frames ringGlow(int n, Rgba c, int size);
    static Canvas speedLines(int w, int h, int seed);
};
