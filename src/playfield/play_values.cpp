/*
 * Holds the single running-game record that the whole playfield shares.
 */
#include "playfield/play_values.h"

PlayValues play;
