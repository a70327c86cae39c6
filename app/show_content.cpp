// The run's content image: the embedded one unless a host named another.
#include "app/intro.h"
#include "app/show.h"
#include "assets/assets.h"
#include "assets/stock_content.h"

const uint8_t* show_content = nullptr;

void intro_use_content(const uint8_t* image) { show_content = image; }

const uint8_t* intro_content() { return show_content != nullptr ? show_content : StockContentImage; }

void show_content_load() { content_load(intro_content()); }
