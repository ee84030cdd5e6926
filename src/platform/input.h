/*
 * Codes for the keys and mouse button the game reads, with calls reporting held keys, pointer
 * position and window inactivity.
 */
#pragma once

namespace platform {

constexpr int KeyBackspace = 8;
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;
constexpr int KeySpace = 32;
constexpr int FirstLetterKey = 65;  // A
constexpr int LastLetterKey = 90;   // Z
constexpr int LeftMouseButton = 1;

int IsKeyHeld(int virtualKey);
int ReadMouseX();
int ReadMouseY();
int IsMouseButtonHeld(int button);
int IsApplicationInactive();

}  // namespace platform
