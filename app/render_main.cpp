// morvane-render: runs a scenario script headless, then draws the stage with the SDL canvas to a PNG.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/catalog.hpp"
#include "assets/drawers.hpp"
#include "platform/descriptor.hpp"
#include "platform/sdl/canvas.hpp"
#include "platform/sdl/software_target.hpp"
#include "sim/sim_driver.hpp"

namespace {

// Art review sheet: frames FROM..TO of one named art (or bare figures) in a labelled grid.
struct Sheet {
    // Stays empty when no sheet was asked for; main tests that to choose between a sheet and the
    // stage.
    std::string art;  // "figures" draws drawFigure directly
    // Both ends are drawn; with TO below FROM only the background and no cell appears.
    int from = 0, to = 0;
    double cell = 80;
    // Scales the art about its cell's origin; the grid spacing and the labels keep their size.
    double zoom = 1;
};

// Fills the grid left to right, then down. The stage is not drawn here; it is only what each Clip
// is built on.
void drawSheet(morvane::Canvas& canvas, morvane::Stage& stage, const Sheet& sh) {
    using namespace morvane;
    canvas.fillRect(0, 0, kStageW, kStageH, Color{0x6b, 0x6f, 0x86, 255});
    // At least one column, so a cell wider than the stage cannot make i % cols divide by zero.
    int cols = std::max(1, int(kStageW / sh.cell));
    const ArtDef* def = sh.art == "figures" ? nullptr : &assets::art(sh.art);
    // n is the frame shown and i its place in the grid, so the sheet starts at the top left
    // whatever FROM is.
    for (int n = sh.from, i = 0; n <= sh.to; ++n, ++i) {
        // The origin sits mid-cell across and 45% down, which leaves room for the label. With
        // 80-unit cells the first one is at (40, 36) and its label at y 71.2.
        double cx = sh.cell * (i % cols + 0.5), cy = sh.cell * (i / cols) + sh.cell * 0.45;
        // Origins only move down, so the first one below the stage ends the sheet and later frames
        // are left out.
        if (cy > kStageH) break;
        canvas.save();
        canvas.translate(cx, cy);
        canvas.scale(sh.zoom, sh.zoom);
        if (def) {
            // A new clip for each cell, so no frame depends on what an earlier one left behind.
            Clip clip(stage, def);
            clip.gotoAndStop(n);
            def->draw(canvas, clip);
        } else {
            canvas.fillRoundRect(-25, -25, 50, 50, 8, assets::palette::paper);
            assets::drawFigure(canvas, n, 50);
        }
        canvas.restore();
        // Drawn after restore, in stage units, or the zoom would move and resize the number.
        canvas.text(std::to_string(n), cx, cy + sh.cell * 0.44, 11, assets::palette::white, Align::Center);
    }
}

// Help that was asked for (status 0) goes to stdout, a usage error to stderr. The status is handed
// back so that main can return the call directly.
int usage(int status) {
    (status ? std::cerr : std::cout)
        << "usage: morvane-render [--seed N] [--scale S] --out FILE.png SCRIPT\n"
           "       morvane-render [--scale S] --out FILE.png --figures FROM TO [CELL [ZOOM]] [SCRIPT]\n"
           "       morvane-render [--scale S] --out FILE.png --sheet ART FROM TO [CELL [ZOOM]] [SCRIPT]\n"
           "Draws the stage after SCRIPT; --figures draws the figures FROM to TO, --sheet frames FROM to TO of the\n"
           "art named ART, in a labelled grid of CELL-unit cells (80) at ZOOM times their size (1).\n";
    return status;
}

}  // namespace

// Ends with 2 for bad arguments or a script that cannot be opened, 1 when the renderer or the PNG
// fails, and otherwise with the driver's own status.
int main(int argc, char** argv) {
    morvane::SimOptions opts;
    std::string script, out;
    double scale = 1;
    Sheet sheet;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The number parsers throw on text that is no number and on values out of range. The
        // handler can still name the option, since a keeps it while i moves on.
        try {
            // An option that lacks its value fails its test here and falls through to the
            // unknown-argument branch.
            if (a == "--seed" && i + 1 < argc) {
                opts.seed = std::stoull(argv[++i]);
            } else if (a == "--scale" && i + 1 < argc) {
                scale = std::stod(argv[++i]);
            } else if (a == "--out" && i + 1 < argc) {
                out = argv[++i];
            } else if ((a == "--figures" || a == "--sheet") && i + 2 < argc) {
                sheet.art = a == "--figures" ? "figures" : argv[++i];
                // The test above allowed for two values, but --sheet has just used one for the
                // name: "--sheet ART 3" passes it and is caught here.
                if (i + 2 >= argc) return usage(2);
                sheet.from = std::stoi(argv[++i]);
                sheet.to = std::stoi(argv[++i]);
                // CELL and ZOOM are told from a script name by their leading digit: "--figures 1
                // 20 100 2 run.txt" gives cell 100, zoom 2 and the script run.txt. A single number
                // is CELL.
                if (i + 1 < argc && argv[i + 1][0] != '-' && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
                    sheet.cell = std::stod(argv[++i]);
                if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
                    sheet.zoom = std::stod(argv[++i]);
            } else if (a == "--help" || a == "-h") {
                return usage(0);
            } else if (script.empty() && (a.empty() || a[0] != '-')) {
                script = a;
            } else {
                std::cerr << "morvane-render: unknown argument " << a << "\n";
                return 2;
            }
        } catch (...) {
            std::cerr << "morvane-render: bad value for " << a << "\n";
            return 2;
        }
    }
    // The range test is negated so that a NaN scale, which stod accepts, is refused too. A script
    // may be left out only when a sheet was asked for.
    if (out.empty() || (script.empty() && sheet.art.empty()) || !(scale > 0 && scale <= 8)) return usage(2);
    // Looked up only for its exception, so an unknown name is reported before the script runs.
    if (!sheet.art.empty() && sheet.art != "figures") {
        try {
            morvane::assets::art(sheet.art);
        } catch (const std::out_of_range&) {
            std::cerr << "morvane-render: no art named " << sheet.art << "\n";
            return 2;
        }
    }

    // Stays closed without a script, which the is_open test in the run loop relies on.
    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "morvane-render: cannot open " << script << ": " << std::strerror(errno) << "\n";
            return 2;
        }
        opts.baseDir = std::filesystem::path(script).parent_path().string();
        if (opts.baseDir.empty()) opts.baseDir = ".";
    }
    opts.descriptor = morvane::readDescriptorBesideBinary();
    // The trace is dropped, as the picture is the output here.
    morvane::SimDriver sim(opts, [](const std::string&) {});
    std::string line;
    while (file.is_open() && !sim.ended() && std::getline(file, line))
        if (!sim.run(line)) break;

    // No window is needed: a software renderer onto a plain surface.
    morvane::SoftwareTarget target(int(std::lround(morvane::kStageW * scale)), int(std::lround(morvane::kStageH * scale)));
    if (!target.ok()) {
        std::cerr << "morvane-render: renderer: " << target.error() << "\n";
        return 1;
    }
    // Uses the target's renderer and font, so it is declared after the target and destroyed before
    // it.
    morvane::SdlCanvas canvas(target.renderer(), target.font());
    if (!sheet.art.empty())
        target.draw(canvas, [&](morvane::Canvas& c) { drawSheet(c, sim.stage(), sheet); }, scale);
    else
        target.draw(canvas, sim.stage(), scale);
    if (!target.savePng(out)) {
        std::cerr << "morvane-render: cannot write " << out << ": " << target.error() << "\n";
        return 1;
    }
    // The PNG is written even if the script stopped early, so this status is what reports how the
    // run went.
    return sim.exitStatus();
}
