#pragma once
// Run-wide settings the game asks of the engine: the frame-rate cap, how hard scene loading works
// in the background, the screen orientation and whether the screen may dim.
namespace platform {

/// How much of each frame scene building may take.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct Application {
    /// Frames per second the windowed backend caps to; 0 or less: uncapped (vsync only).
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// Scene build steps per frame follow it: Low 4, BelowNormal 8, Normal 16, High 32.
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);
    /// Build steps a frame for a priority.
    static int StepsPerFrame(ThreadPriority priority);

    /// A desktop window is always landscape; the value is what the game asked for.
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);

    /// Ends the run after the current frame (the player chose to quit); the game saves as on any
    /// clean quit.
    static void Quit();

    /// True: the screen never dims or sleeps while the game runs.
    static bool neverSleep();
    static void SetNeverSleep(bool neverSleep);

    /// Back to the defaults (60 fps, Normal, landscape, may sleep).
    static void Reset();
};

}  // namespace platform
