/*
 * Defines the single shell values and shared images that their headers declare extern.
 */
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"

ShellValues shell;
SharedImages sharedImages;
