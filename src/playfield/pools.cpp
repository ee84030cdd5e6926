/*
 * Holds the single set of object pools the playfield draws from.
 */
#include "playfield/pools.h"

Pools pools;
