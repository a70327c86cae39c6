// lunagrove-kit picture and palette as a sysop runs them: a photograph to a picture that
// passes every check, the 4:3 shape of crop and fit, every kind of image file taken or
// refused in one line with nothing written, and the palette files.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"
#include "tests/assets/image_files.h"
#include "tools/picture/picture_import.h"
#include "formats/content/picture_source.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

std::string kit(const std::string& words) { return std::string(LUNAGROVE_KIT_TOOL) + " " + words; }

// Whatever an earlier run left under this name, file or folder, is removed, so the returned path
// does not exist. Tests rely on that when they check that a command made something, or made
// nothing.
fs::path scratch(const std::string& name) {
    const fs::path p = fs::path(assettest::scratch_file("picture-mark", "")).parent_path() / name;
    fs::remove_all(p);
    return p;
}

// A smooth field of colour with a few hard edges, as a photograph has.
std::array<uint8_t, 4> scene(int x, int y) {
    // Red and green climb and wrap, red about every 37 columns, while blue switches between 40 and
    // 220 in blocks of 97 by 61. It depends on x and y alone, so a second run sees the same image.
    return {static_cast<uint8_t>(x * 7 % 256), static_cast<uint8_t>(y * 5 % 256),
            static_cast<uint8_t>((x / 97 + y / 61) % 2 ? 220 : 40), 255};
}

// Entries outside the free list have a fixed role and must hold exactly the role palette's colour,
// whatever the image was. The free ones are left unchecked, as the import chooses their colours.
void expect_roles_exact(const formats::IndexedImage& picture) {
    const auto roles = assettools::picture_role_palette();
    const auto free_entries = assettools::picture_free_entries();
    // Guards the indexing below. A failed ASSERT leaves this helper but not the test that called
    // it.
    ASSERT_EQ(picture.palette.size(), 256u);
    for (int e = 0; e < 256; ++e)
        if (std::find(free_entries.begin(), free_entries.end(), e) == free_entries.end()) {
            EXPECT_EQ(picture.palette[e], roles[e]) << "entry " << e;
        }
}

TEST(PictureImport, PhotographBecomesAPictureThatPassesEveryCheck) {
    const fs::path photo = scratch("photo.jpg"), dir = scratch("photo-board");
    assettest::write_jpeg(photo.string(), 4000, 3000, scene);
    const auto made = run_command(kit("picture " + photo.string() + " " + dir.string()));
    ASSERT_EQ(made.code, 0) << made.err;
    const formats::IndexedImage picture = formats::png_read_indexed((dir / "picture.png").string());
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 159);
    expect_roles_exact(picture);
    const auto free_entries = assettools::picture_free_entries();
    // That leaves 160 of the 256 entries that the import may not fill with the photograph's
    // colours.
    EXPECT_EQ(free_entries.size(), 96u);
    // A pixel on a role entry would take on that role's colour changes, such as the pulse, so the
    // photograph must be drawn from the free entries alone.
    for (uint8_t v : picture.pixels)
        ASSERT_NE(std::find(free_entries.begin(), free_entries.end(), v), free_entries.end()) << int(v);
    const auto checked = run_command(kit("check " + dir.string()));
    EXPECT_EQ(checked.code, 0) << checked.err;
    // Run again, the same bytes; the picture replaced stays as a backup.
    const std::string first = assettest::file_bytes((dir / "picture.png").string());
    ASSERT_EQ(run_command(kit("picture " + photo.string() + " " + dir.string())).code, 0);
    EXPECT_EQ(assettest::file_bytes((dir / "picture.png").string()), first);
    // Both runs make the same bytes, so the backup of the first picture equals the new one.
    EXPECT_EQ(assettest::file_bytes((dir / "picture.png~").string()), first);
    // Run once more because the folder now also holds the backup, which check has to accept.
    EXPECT_EQ(run_command(kit("check " + dir.string())).code, 0);
}

// A 4:3 image fills the 4:3 screen's width: fitted into the picture's 159 rows of pixels
// a fifth taller than wide, it takes 159 x 6/5 x 4/3 = 254 columns, centred.
TEST(PictureImport, FitKeepsTheShapeAndCropFills) {
    const fs::path image = scratch("square.png"), dir = scratch("fit-board");
    // One flat colour, far from black, so that index 0 in the result can come from the bars at the
    // sides and not from the image.
    assettest::write_png(image.string(), 400, 300, PNG_COLOR_TYPE_RGB, 8, [](int, int) {
        return std::array<uint8_t, 4>{200, 180, 40, 255};
    });
    ASSERT_EQ(run_command(kit("picture " + image.string() + " " + dir.string() + " --fit")).code, 0);
    const auto fitted = formats::png_read_indexed((dir / "picture.png").string());
    // 320 - 254 leaves 66 columns, 33 on each side: the bars are columns 0 to 32 and 287 to 319,
    // the image 33 to 286. Both sides of each edge are probed, on row 80 near the middle.
    for (int x : {0, 32, 287, 319}) EXPECT_EQ(fitted.pixels[80 * 320 + x], 0) << x;
    for (int x : {33, 160, 286}) EXPECT_NE(fitted.pixels[80 * 320 + x], 0) << x;
    ASSERT_EQ(run_command(kit("picture " + image.string() + " " + dir.string() + " --crop")).code, 0);
    const auto cropped = formats::png_read_indexed((dir / "picture.png").string());
    // Cropping leaves no bars, so index 0 may not occur anywhere in the picture.
    EXPECT_TRUE(std::none_of(cropped.pixels.begin(), cropped.pixels.end(), [](uint8_t v) { return v == 0; }));
}

// One Exif orientation and where the stored left half must end up after turning.
struct TurnCase {
    int orientation;
    // The Exif block may be written in either byte order; orientation 6 is tried in both.
    bool big_endian;
    // Which half of the picture the stored image's left (red) half shows in.
    enum { Top, Bottom, Left, Right } red;
};

// A camera stores the rows as the sensor read them and says in the Exif block how to
// turn them upright: a stored landscape, red left and blue right, shown turned.
TEST(PictureImport, PhotographIsTurnedUprightByItsExifOrientation) {
    // The value tells which side the first stored column belongs on: left for 1, right for 2 and
    // 3, top for 5 and 6, bottom for 7 and 8. From 5 up the sides swap as well, so the stored
    // 400x200 stands as 200x400.
    const TurnCase cases[] = {
        {0, true, TurnCase::Left},   {1, true, TurnCase::Left}, {2, false, TurnCase::Right},
        {3, false, TurnCase::Right}, {6, true, TurnCase::Top},  {6, false, TurnCase::Top},
        {8, true, TurnCase::Bottom}, {5, true, TurnCase::Top},  {7, false, TurnCase::Bottom},
    };
    for (const TurnCase& c : cases) {
        const fs::path photo = scratch("turned.jpg"), dir = scratch("turned-board");
        assettest::write_jpeg(
            photo.string(), 400, 200,
            [](int x, int) {
                return x < 200 ? std::array<uint8_t, 4>{230, 20, 20, 255} : std::array<uint8_t, 4>{20, 20, 230, 255};
            },
            false, c.orientation, c.big_endian);
        // Cropped, so that the picture has no bars and the points probed below all lie on the
        // image.
        ASSERT_EQ(run_command(kit("picture " + photo.string() + " " + dir.string() + " --crop")).code, 0);
        const auto picture = formats::png_read_indexed((dir / "picture.png").string());
        // The import picks its own entries for red and blue, so the test looks up the colour and
        // compares components instead of expecting an index.
        const auto red_at = [&](int x, int y) {
            const auto& c = picture.palette[picture.pixels[y * 320 + x]];
            return c[0] > c[2];
        };
        // Points near the middle of each side. A case uses just the pair across its seam; the
        // other pair lies close to the seam and says nothing.
        const bool top = red_at(160, 20), bottom = red_at(160, 140), left = red_at(20, 80), right = red_at(300, 80);
        switch (c.red) {
            case TurnCase::Top: EXPECT_TRUE(top && !bottom) << c.orientation; break;
            case TurnCase::Bottom: EXPECT_TRUE(bottom && !top) << c.orientation; break;
            case TurnCase::Left: EXPECT_TRUE(left && !right) << c.orientation; break;
            case TurnCase::Right: EXPECT_TRUE(right && !left) << c.orientation; break;
        }
    }
}

// An image to write and what the kit must say about it.
struct KindCase {
    const char* what;
    std::function<void(const std::string&)> write;
    std::string said;  // how the kit's line describes what it took and did
};

// What any paint program or camera writes is taken, and the kit's one line says how;
// transparent parts stand on black.
TEST(PictureImport, EveryKindOfImageIsTaken) {
    using assettest::write_png;
    const auto grey = [](int x, int) { return std::array<uint8_t, 4>{static_cast<uint8_t>(x), 0, 0, 255}; };
    // The description goes in a fixed order: size, depth if 16-bit, greyscale, transparency, then
    // crop or fit. Transparency is reported for an image with an alpha channel even when it is
    // opaque throughout, as grey makes it. Interlacing is taken without being mentioned.
    const KindCase cases[] = {
        {"greyscale", [&](const std::string& p) { write_png(p, 200, 100, PNG_COLOR_TYPE_GRAY, 8, grey); },
         "200x100, greyscale, cropped to fill"},
        {"16-bit", [](const std::string& p) { write_png(p, 200, 100, PNG_COLOR_TYPE_RGB, 16, scene); },
         "200x100, 16-bit, cropped to fill"},
        {"16-bit grey with alpha",
         [&](const std::string& p) { write_png(p, 200, 100, PNG_COLOR_TYPE_GRAY_ALPHA, 16, grey); },
         "200x100, 16-bit, greyscale, transparent parts on black, cropped to fill"},
        {"interlaced", [](const std::string& p) { write_png(p, 200, 100, PNG_COLOR_TYPE_RGB, 8, scene, true); },
         "200x100, cropped to fill"},
        {"greyscale JPEG", [&](const std::string& p) { assettest::write_jpeg(p, 200, 100, grey, true); },
         "200x100, greyscale, cropped to fill"},
        {"transparent",
         [](const std::string& p) {
             // White everywhere, with the left half fully transparent. If alpha were ignored the
             // left would come out white, so the black checked below shows that it was used.
             write_png(p, 200, 100, PNG_COLOR_TYPE_RGBA, 8, [](int x, int) {
                 return std::array<uint8_t, 4>{255, 255, 255, static_cast<uint8_t>(x < 100 ? 0 : 255)};
             });
         },
         "200x100, transparent parts on black, cropped to fill"},
    };
    for (const KindCase& c : cases) {
        // The ending .img names no format, so PNG and JPEG have to be told apart by their
        // contents.
        const fs::path image = scratch("kind.img"), dir = scratch("kind-board"), said = scratch("kind-said.txt");
        c.write(image.string());
        // In a subshell, so that its own output goes to the file rather than where run_command sends it.
        const auto r = run_command(std::string("(")
                                       .append(kit("picture " + image.string() + " " + dir.string()))
                                       .append(" >")
                                       .append(said.string())
                                       .append(")"));
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
        EXPECT_EQ(assettest::file_bytes(said.string()),
                  (dir / "picture.png").string() + ": made from " + image.string() + " (" + c.said + ")\n");
        const auto picture = formats::png_read_indexed((dir / "picture.png").string());
        expect_roles_exact(picture);
        EXPECT_EQ(run_command(kit("check " + dir.string())).code, 0) << c.what;
        // The darkest sum of the three components is 0 and the brightest 765. The limits of 30 and
        // 700 leave room for the nearest palette colour not being exact.
        if (std::string(c.what) == "transparent") {
            const auto& left = picture.palette[picture.pixels[80 * 320 + 10]];
            const auto& right = picture.palette[picture.pixels[80 * 320 + 310]];
            EXPECT_LT(left[0] + left[1] + left[2], 30);
            EXPECT_GT(right[0] + right[1] + right[2], 700);
        }
    }
}

// A way to write a faulty image and the complaint it must draw.
struct BadCase {
    const char* what;
    std::function<void(const std::string&)> write;
    std::string message;  // after "<file>: "
};

TEST(PictureImport, BadImagesGiveOneLineAndWriteNothing) {
    using assettest::write_png;
    // A sound PNG and JPEG are made once and kept as bytes; the damaged cases are cut or patched
    // copies of them.
    const std::string good = scratch("good.png").string();
    write_png(good, 200, 100, PNG_COLOR_TYPE_RGB, 8, scene);
    const std::string good_png = assettest::file_bytes(good);
    const std::string good_jpeg = [&] {
        const std::string p = scratch("good.jpg").string();
        assettest::write_jpeg(p, 200, 100, scene);
        return assettest::file_bytes(p);
    }();
    const BadCase cases[] = {
        {"huge", [](const std::string& p) { assettest::write_png_header_only(p, 100000, 100000); },
         "header: image is 100000x100000; at most 16384 pixels on a side"},
        {"huge JPEG",
         [&](const std::string& p) {
             // The frame header's height and width, after FFC0h, its length and precision.
             std::string j = good_jpeg;
             // FFC0h marks the frame header of a baseline JPEG.
             const size_t sof = j.find("\xFF\xC0");
             // Five bytes on, past marker (2), length (2) and precision (1), come height and width
             // with the high byte first. EA60h is 60000, over the limit of 16384, while the image
             // data stays small.
             j.replace(sof + 5, 4, "\xEA\x60\xEA\x60");
             assettest::put_bytes(p, j);
         },
         "header: image is 60000x60000; at most 16384 pixels on a side"},
        {"tiny", [](const std::string& p) { write_png(p, 79, 200, PNG_COLOR_TYPE_RGB, 8, scene); },
         "header: image is 79x200; at least 80x40 pixels"},
        {"animated",
         [&](const std::string& p) {
             // The first 33 bytes are the 8-byte signature and the IHDR chunk: 4 length, 4 type,
             // 13 data, 4 checksum. The acTL chunk that marks an animation goes in right behind,
             // ahead of the image data.
             assettest::put_bytes(
                 p, good_png.substr(0, 33) + assettest::png_chunk("acTL", std::string(8, '\1')) + good_png.substr(33));
         },
         "header: is an animated PNG; give a still image"},
        {"truncated PNG",
         [&](const std::string& p) { assettest::put_bytes(p, good_png.substr(0, good_png.size() / 2)); },
         "data: is damaged or cut short (Read Error)"},
        {"truncated JPEG",
         [&](const std::string& p) { assettest::put_bytes(p, good_jpeg.substr(0, good_jpeg.size() / 2)); },
         "data: is damaged or cut short (Premature end of JPEG file)"},
        {"CMYK JPEG", [](const std::string& p) { assettest::write_jpeg(p, 200, 100, scene, false, 0, true, true); },
         "header: is a CMYK JPEG; save it in RGB"},
        {"not an image", [](const std::string& p) { assettest::put_bytes(p, "GIF89a"); },
         "header: is not a PNG or JPEG file"},
    };
    const fs::path dir = scratch("bad-board");
    fs::create_directories(dir);
    // A picture is already in place, so a refused import can be seen to leave it as it was.
    assettest::put_bytes((dir / "picture.png").string(), good_png);
    for (const BadCase& c : cases) {
        const std::string image = scratch("bad.img").string();
        c.write(image);
        const auto r = run_command(kit("picture " + image + " " + dir.string()));
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(r.err, image + ": " + c.message + "\n") << c.what;
        EXPECT_EQ(assettest::file_bytes((dir / "picture.png").string()), good_png) << c.what;
        // Still a single entry: the refused image left no backup and no half-written file beside
        // the picture.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << c.what;
        const fs::path fresh = scratch("bad-fresh");
        // The same image with a target that does not exist. The result was checked above; what
        // counts here is that no folder is created for an image that is refused.
        run_command(kit("picture " + image + " " + fresh.string()));
        EXPECT_FALSE(fs::exists(fresh)) << c.what;
    }
}

TEST(PictureImport, PaletteFilesNameTheFixedRoles) {
    const fs::path dir = scratch("palette-board");
    ASSERT_EQ(run_command(kit("new " + dir.string())).code, 0);
    const fs::path gpl = dir / "board.gpl", pal = dir / "board.pal";
    ASSERT_EQ(run_command(kit("palette " + dir.string() + " " + gpl.string())).code, 0);
    // Cuts at the newline and leaves a carriage return on the line, so the test can see which line
    // ends a palette file uses.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    const auto g = lines(assettest::file_bytes(gpl.string()));
    ASSERT_EQ(g.size(), 4u + 256u);
    EXPECT_EQ(g[0], "GIMP Palette");
    EXPECT_EQ(g[4 + 6], "255 255   0\t6 fixed: the pulsing yellow");
    // Colours are written in 8 bits. The stored entry is 5, 4, 14 in DAC units, and 14 x 255 / 63
    // = 56.7 gives 57.
    EXPECT_EQ(g[4 + 22], " 20  16  57\t22 fixed: a spot colour of the balls");
    // Three numbers of three places with two blanks between them take 11 characters. Skipping them
    // checks the name without the ramp's exact colour.
    EXPECT_EQ(g[4 + 110].substr(11), "\t110 fixed: the balls' ramp");
    EXPECT_EQ(g[4 + 200], "  0   0   0\t200 unused: the lens's copy, keep black");
    ASSERT_EQ(run_command(kit("palette " + dir.string() + " " + pal.string())).code, 0);
    const auto p = lines(assettest::file_bytes(pal.string()));
    ASSERT_EQ(p.size(), 3u + 256u);
    EXPECT_EQ(p[0], "JASC-PAL\r");
    EXPECT_EQ(p[3 + 21], "138 16 8\r");
    // The kit's palette files may stay in the folder.
    EXPECT_EQ(run_command(kit("check " + dir.string())).code, 0);
    // The ending alone chooses the format, so one the kit does not know is refused by name.
    const auto wrong = run_command(kit("palette " + dir.string() + " " + (dir / "board.act").string()));
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err, (dir / "board.act").string() + ": name: must end in .gpl (GIMP) or .pal (JASC), is \"" +
                             (dir / "board.act").string() + "\"\n");
}

}  // namespace
