/*
 * Opens an effect's editor view in a window sized to the controller's preferred content size,
 * prepares the effect to render the clip, and then takes one of two paths. With a PNG path it
 * renders half a second of the clip synchronously, settles layout and writes the window to the
 * file without any display. Otherwise it shows the window on a display server, installs pop-up
 * menus when the view holds a SwiftUI hosting view, and plays the clip in a loop until the
 * server's run ends. Each path after a successful allocation releases the unit's render resources
 * before returning.
 */
#include "EditorCommand.h"

#include "EditorPlayback.h"
#include "EffectHost.h"
#include "HostCommands.h"
#include "PopupMenu.h"

#include "AudioToolbox/AVAudioFormat.h"
#include "CoreAudioKit/AUViewController.h"
#include "CoreGraphics/CGContext.h"
#include "Display/DisplayServer.h"
#include "Display/Headless.h"
#include "Foundation/RunLoop.h"
#include "SwiftUI/NSHostingView.h"

#include <ostream>

namespace EmberfallHost {

using namespace EmberfallTools;

namespace {

// Sets bus 0 of both input and output to the clip's rate and channel count; because of the
// short-circuit, a refused input format leaves the output untouched. The frame maximum matches
// EditorPlayback's block size, since its render calls never ask for more than that.
std::optional<AUError> allocate(AUAudioUnit& unit, const AudioClip& clip, double tempo) {
    auto format =
        AVAudioFormat::standardFormat(clip.sampleRate, AUAudioChannelCount(clip.channels.size()));
    if (!(*unit.inputBusses())[0]->setFormat(format) ||
        !(*unit.outputBusses())[0]->setFormat(format))
        return AUError{kAudioUnitErr_FormatNotSupported, "the effect refuses the clip's format"};
    unit.setMaximumFramesToRender(EditorPlayback::blockFrames);
    setHostTempo(unit, tempo);
    // The unit's own allocation result is passed straight back to the caller.
    return unit.allocateRenderResources();
}

} // namespace

int runEditor(LoadedEffect& effect, const AudioClip& input, const EditorOptions& options,
              std::ostream& out, std::ostream& err) {
    auto controller = std::dynamic_pointer_cast<AUViewController>(effect.principal);
    if (!controller) {
        printMessage(err, "the extension's principal class has no editor");
        return exitEffectFailure;
    }
    const std::shared_ptr<NSView>& view = controller->view();
    const AUViewController::Size preferred = controller->preferredContentSize();
    auto window = make<NSWindow>(CGRect{0, 0, preferred.width, preferred.height});
    window->title = "Emberfall";
    window->setContentView(view);

    // Allocation must come before EditorPlayback is built, because the playback renders through
    // this unit.
    if (std::optional<AUError> failure = allocate(*effect.unit, input, options.tempo)) {
        printMessage(err, "cannot start the effect: " + failure->message);
        return exitEffectFailure;
    }
    EditorPlayback playback(*effect.unit, input);

    if (!options.pngPath.empty()) {
        // Reported as appearing before any rendering, as it is in the display path before playback
        // starts.
        controller->viewDidAppearOnScreen();
        // Half a second of the clip, so the meters show it.
        playback.renderFor(0.5);
        // Layout runs both before and after the run loop is drained, so views changed by work done
        // while idle are laid out before the window is drawn.
        RunLoop::main().run(0.05);
        window->layoutIfNeeded();
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        const bool written = Headless::writeWindowPNG(*window, options.pngPath, options.scale);
        // Released before the write result is checked, so the failure return also gives the
        // resources back.
        effect.unit->deallocateRenderResources();
        if (!written) {
            printMessage(err, "cannot write '" + options.pngPath + "'");
            return exitInputFailure;
        }
        // The size the PNG holds, in whole pixels, as its bitmap was made.
        const CGSize pixels = CGContext::bitmapPixels(window->contentSize(), options.scale);
        out << "wrote " << options.pngPath << " (" << pixels.width << " x " << pixels.height
            << " pixels)\n";
        return exitOk;
    }

    std::string whyNot;
    // On failure, connect leaves its reason in whyNot, which goes into the message below.
    std::unique_ptr<DisplayServer> server = DisplayServer::connect(&whyNot);
    if (!server) {
        effect.unit->deallocateRenderResources();
        printMessage(err,
                     "no display to open the editor on (" + whyNot + "); draw it with --png FILE");
        return exitNoDisplay;
    }
    std::shared_ptr<DisplayWindow> shown = server->show(window, {.resizable = true});
    controller->viewDidAppearOnScreen();
    // Held until return, so the presenter stays installed while the server runs.
    std::shared_ptr<PopupMenuPresenter> menus;
    if (auto host = SwiftUI::NSHostingView::firstIn(view))
        menus = PopupMenuPresenter::install(*server, shown, host);

    // Playback starts only once the window is shown; the returned output picks the wording of the
    // line below.
    const EditorPlayback::Output output = playback.start();
    out << "emberfall " << effect.version << ": editor open, playing "
        << (output == EditorPlayback::Output::soundDevice ? "on the sound device"
                                                          : "to nowhere (no sound device)")
        << "\n"
        << std::flush;
    DisplayServer::RunOptions run;
    run.timeLimit = options.limit;
    // Blocks until the window is closed or the time limit passes.
    server->run(run);
    // Stopped before deallocation, because the device callback or the pacing thread may still be
    // rendering through the unit.
    playback.stop();
    effect.unit->deallocateRenderResources();
    return exitOk;
}

} // namespace EmberfallHost
