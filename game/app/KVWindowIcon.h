#pragma once

#include <string>
#include <vector>

/// The window's picture cut from the splash picture at `path`: the 128 x 128 square around the
/// orange kelvo, 4 bytes (RGBA) a pixel, rows top-down. The square sits where it does in the
/// 960 x 600 picture, counted from the picture's middle, so a picture drawn wider or taller around
/// the same middle keeps it. Only the square is decoded, from the rows down to its last. False,
/// with a log line and `rgba` empty, when the file cannot be read or holds no such square.
bool kvWindowIconPixels(const std::string& path, std::vector<unsigned char>* rgba);

/// Gives the game window (the one whose GL context is current) its picture: kvWindowIconPixels of
/// the splash picture "splash.png". False, with a log line, when the picture cannot be read or no
/// window is open; the window then keeps the desktop's default picture.
bool kvWindowIconFromSplash();
