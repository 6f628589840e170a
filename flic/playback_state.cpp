/*
 * Holds the single record that the player and frame walk share.
 */
#include "flic/playback_state.h"

PlaybackStateRecord PlaybackState;

void reset_playback_state() { PlaybackState = PlaybackStateRecord{}; }
