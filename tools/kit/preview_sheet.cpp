/*
 * Draws the parts of a board's content one below another on a single sheet and returns it as an
 * indexed PNG. The parts share a Canvas, whose y says where the next one starts: a part grows the
 * sheet for its rows, draws, and moves y below them. The canvas holds palette entries, not
 * colours, and sheet_palette gives those their colours at the end. A refused part gets a line of
 * text in its place, so the others can still be seen.
 */
#include "tools/kit/preview_sheet.h"

#include <algorithm>
#include <cstdio>

#include "formats/content/picture_source.h"
#include "formats/dac_colour.h"
#include "formats/png_indexed.h"
#include "formats/text_colours.h"

namespace assettools {
namespace {

// 80 text columns of 9 pixels, the width of the EndPage.
constexpr int SheetWidth = 720;
// Palette entries past the picture's 128 and the 16 text colours.
constexpr uint8_t TextBase = 128, Background = 144, Ink = 145, Dim = 146, Checker = 147, Marker = 148;

// Keeps a reference to the glyphs, which must outlive it. The pixels are one byte each, row after
// row.
struct Canvas {
    int height = 0;
    std::vector<uint8_t> pixels;
    const formats::TextGlyphs& glyphs;
    int y = 8;  // where the next part starts

    // Makes room for `rows` rows from y on, not from the sheet's end, and never shrinks the sheet.
    // As the width is fixed, the rows already drawn stay where they are.
    void grow(int rows) {
        if (y + rows > height) {
            height = y + rows;
            pixels.resize(static_cast<size_t>(SheetWidth) * height, Background);
        }
    }
    // Pixels outside the sheet are dropped without a word, so a part must call grow before it
    // draws or its lower rows are lost.
    void put(int x, int py, uint8_t colour) {
        if (x >= 0 && x < SheetWidth && py >= 0 && py < height)
            pixels[static_cast<size_t>(py) * SheetWidth + x] = colour;
    }
    // A text-mode cell: 9 columns, the ninth repeating the eighth for the line-drawing
    // codes C0h-DFh as the VGA does; blinking cells drawn lit.
    void cell(int x, int py, uint8_t ch, uint8_t fg, uint8_t bg, int columns = 9) {
        for (int r = 0; r < 16; ++r) {
            const uint8_t bits = glyphs[ch][r];
            // Bit 7 is the leftmost column: a row of 81h lights columns 0 and 7, and with code C4h
            // the ninth column too. Labels ask for 8 columns and have no ninth.
            for (int c = 0; c < columns; ++c) {
                const bool on = c < 8 ? (bits >> (7 - c)) & 1 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
                put(x + c, py + r, on ? fg : bg);
            }
        }
    }
    // A line of text in the text mode's glyphs, wrapped at the sheet's edge.
    void label(const std::string& text) {
        constexpr size_t PerLine = SheetWidth / 8;
        // 90 characters fit on a line, so 200 take three lines, at 0, 90 and 180. The test for at
        // == 0 gives an empty text one blank line.
        for (size_t at = 0; at < text.size() || at == 0; at += PerLine) {
            grow(18);
            for (size_t i = at; i < text.size() && i < at + PerLine; ++i)
                cell(static_cast<int>(i - at) * 8, y, static_cast<uint8_t>(text[i]), Ink, Background, 8);
            y += 18;
        }
        y += 2;
    }
};

// The picture stands at the left, and beside it a copy in which pixels of entries without a role
// become Dim. `block` starts with the picture's rows.
void draw_picture(Canvas& s, const std::vector<uint8_t>& block) {
    s.label("picture.png, and only the entries with a fixed role (the rest dimmed)");
    std::vector<bool> role(256, false);
    for (const FixedEntry& f : picture_fixed_entries()) role[f.index] = true;
    // The entries of the balls and the wave, as the label below names them.
    for (int e = 105; e <= 127; ++e) role[e] = true;
    // The 24 rows hold a gap of 4, the strip of 12 and the markers, which end 18 rows below the
    // strip's top.
    s.grow(PictureImageRows + 24);
    for (int py = 0; py < PictureImageRows; ++py)
        for (int x = 0; x < PictureWidth; ++x) {
            const uint8_t v = block[py * PictureWidth + x];
            s.put(x, s.y + py, v);
            s.put(PictureWidth + 40 + x, s.y + py, role[v] ? v : Dim);
        }
    s.y += PictureImageRows + 4;
    // Entries 0 to 127, five pixels each, a marker under each fixed role.
    for (int e = 0; e < PictureLowEntries; ++e)
        for (int px = 0; px < 5; ++px) {
            for (int py = 0; py < 12; ++py) s.put(e * 5 + px, s.y + py, static_cast<uint8_t>(e));
            if (role[e])
                for (int py = 14; py < 18; ++py) s.put(e * 5 + px, s.y + py, Marker);
        }
    s.y += 20;
    s.label("roles: 0 black, 1-3 stars, 4 white, 5 frame lines, 6 pulse, 21-22 spots, 105-114 balls, 115-127 wave");
    // The pulse shows best on a small detail; the count helps to judge it.
    const long pulsing = std::count(block.begin(), block.begin() + PictureWidth * PictureImageRows, 6);
    s.label("the pulsing yellow (entry 6) covers " + std::to_string(pulsing) +
            " pixels; a detail of about 300 shows it best");
}

// Seven balls in each size, three times as large, the transparent pixels checkered.
void draw_sprites(Canvas& s, const std::vector<uint8_t>& sheet) {
    s.label("sprites.txt: the seven balls, 17x14 and 19x16");
    constexpr int Scale = 3;
    // 14 and 16 rows at three times their height, with 6 rows after each size: 48 + 54 = 102.
    s.grow((14 + 16) * Scale + 12);
    int offset = 0, top = s.y;
    for (int size = 0; size < 2; ++size) {
        const int w = size ? 19 : 17, h = size ? 16 : 14;
        // `offset` runs on through both sizes: the small balls take 7 * 17 * 14 = 1666 bytes, so
        // the first large one starts at 1666, and the sheet must have 3794 bytes in all.
        for (int i = 0; i < 7; ++i, offset += w * h)
            for (int py = 0; py < h * Scale; ++py)
                for (int px = 0; px < w * Scale; ++px) {
                    const uint8_t v = sheet[offset + (py / Scale) * w + px / Scale];
                    // Squares of 6 sheet pixels, two sprite pixels wide. They show where the
                    // sprite's value is 0, which stands for transparent.
                    const bool dark = ((px / 6) + (py / 6)) % 2;
                    s.put(i * (w * Scale + 8) + px, top + py, v ? v : (dark ? Checker : Background));
                }
        top += h * Scale + 6;
    }
    s.y = top + 6;
}

// Every glyph in its columns, in the order they stand in the font, with gaps between.
void draw_font(Canvas& s, const ColumnFont& font) {
    s.label("font.txt: the glyphs");
    std::vector<FontGlyph> order;
    for (const auto& [name, g] : font.glyphs) order.push_back(g);
    // The map is ordered by name, so the glyphs are sorted by their first column to get the font's
    // order.
    std::sort(order.begin(), order.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.first < b.first; });
    int x = 0;
    s.grow(18);
    for (const FontGlyph& g : order) {
        if (x + g.width > SheetWidth) {
            x = 0;
            s.y += 20;
            s.grow(18);
        }
        // The font is stored by columns, 16 bytes to each, one per row: column 2, row 3 of a glyph
        // that starts at column 10 is byte 12 * 16 + 3 = 195.
        for (int c = 0; c < g.width; ++c)
            for (int r = 0; r < 16; ++r)
                if (font.bytes[(g.first + c) * 16 + r]) s.put(x + c, s.y + r, Ink);
        x += g.width + 3;
    }
    s.y += 24;
}

// A cell is two bytes, the character and then its attribute. An incomplete last row is left out.
void draw_cells(Canvas& s, const std::vector<uint8_t>& cells, int columns) {
    const int rows = static_cast<int>(cells.size() / 2) / columns;
    s.grow(rows * 16 + 8);
    for (int i = 0; i < rows * columns; ++i) {
        const uint8_t ch = cells[2 * i], at = cells[2 * i + 1];
        // The low four bits are the text colour and the next three the background: attribute 1Eh
        // gives entries 142 and 129. Bit 7, the blinking, is masked off.
        s.cell((i % columns) * 9, s.y + (i / columns) * 16, ch, static_cast<uint8_t>(TextBase + (at & 15)),
               static_cast<uint8_t>(TextBase + ((at >> 4) & 7)));
    }
    s.y += rows * 16 + 8;
}

void draw_tune(Canvas& s, const ContentSet& set, const formats::RadModuleParts& parts) {
    // Rounded to the nearest second: 125.6 becomes 126, shown as 2 min 06 s.
    const int seconds = static_cast<int>(tune_first_pass_seconds(parts) + 0.5);
    char line[160];
    std::snprintf(line, sizeof line, "%s: speed %d, %zu orders, first pass %d min %02d s", set.tune.c_str(),
                  parts.speed(), parts.orders.size(), seconds / 60, seconds % 60);
    s.label(line);
    std::string orders = "orders:";
    for (uint8_t o : parts.orders) {
        // An order with the marker bit is a jump, shown as ">" and the order it goes to.
        const bool jump = (o & formats::RadJumpMarker) != 0;
        const int number = jump ? o & formats::RadJumpTarget : o;
        const std::string entry = std::string(jump ? " >" : " ").append(std::to_string(number));
        // The line is broken here, before an entry that would not fit, as label would cut a number
        // in two at the edge. The seven blanks that follow are as wide as "orders:".
        if ((orders.size() + entry.size()) * 8 > SheetWidth) {
            s.label(orders);
            orders = "       ";
        }
        orders += entry;
    }
    s.label(orders);
}

std::vector<std::array<uint8_t, 3>> sheet_palette(const ContentBlocks& b) {
    std::vector<std::array<uint8_t, 3>> pal(256, {0, 0, 0});
    // The picture's palette follows its pixels, three DAC values to an entry, which are widened to
    // 8 bits. Without a picture a grey ramp stands in, entry 100 being 200, so that the balls can
    // still be made out.
    for (int e = 0; e < PictureLowEntries; ++e)
        for (int k = 0; k < 3; ++k)
            pal[e][k] = b.picture ? formats::dac_to_8bit((*b.picture)[PictureWidth * PictureRows + 3 * e + k])
                                  : static_cast<uint8_t>(2 * e);
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) pal[TextBase + c][k] = formats::dac_to_8bit(formats::TextColours[c][k]);
    pal[Background] = {24, 24, 32};
    pal[Ink] = {235, 235, 235};
    pal[Dim] = {60, 60, 70};
    pal[Checker] = {44, 44, 56};
    pal[Marker] = {255, 200, 0};
    return pal;
}

}  // namespace

std::string preview_sheet_png(const ContentSet& set, const ContentBlocks& b, const formats::TextGlyphs& glyphs) {
    Canvas s{0, {}, glyphs};
    // Whose sheet it is: the board's name heads it, as the window and the page title it.
    s.label(b.board ? b.board->name : std::string("board.txt: refused, so the board has no name here"));
    std::string own;
    // Lists the files that come from the board's own folder; the first gets a blank before it and
    // the others a comma, as in "myboard: board.txt, font.txt".
    for (const auto& [name, file] : set.paths)
        if (set.from_folder(name)) own += (own.empty() ? " " : ", ") + name;
    s.label((set.folder.empty() ? std::string("assets") : set.folder) + ":" +
            (own.empty() ? " (nothing of its own)" : own));
    const auto refused = [&](const char* what) { s.label(std::string(what) + ": refused, see the check's lines"); };
    b.picture ? draw_picture(s, *b.picture) : refused("picture.png");
    b.sprites ? draw_sprites(s, *b.sprites) : refused("sprites.txt");
    b.font ? draw_font(s, *b.font) : refused("font.txt");
    // These two are shown together or not at all: if either is absent, one line names the sources
    // of both.
    if (b.banner && b.end_page) {
        s.label("the Banner");
        draw_cells(s, *b.banner, 54);
        s.label("the EndPage");
        draw_cells(s, *b.end_page, 80);
    } else {
        refused("board.txt, endpage.txt, endpage_colours.txt");
    }
    b.tune ? draw_tune(s, set, *b.tune) : refused(set.tune.c_str());
    // Leaves a margin of 8 rows at the bottom. It must come before the image is made, which takes
    // the final height and pixels.
    s.grow(8);
    formats::IndexedImage image{SheetWidth, s.height, s.pixels, sheet_palette(b)};
    std::string bytes;
    formats::png_encode_indexed(image, &bytes);  // always whole: 720 columns, rows, 256 colours
    return bytes;
}

}  // namespace assettools
