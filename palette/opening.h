// The opening drop-in: the picture falls in and bounces to rest.
#pragma once

void enter_unchained_mode();
void load_picture_planes();
void bounce_picture();
