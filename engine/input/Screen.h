// Screen: the size of the drawing surface in pixels (the window, or the headless frame).
#pragma once

class Screen
{
public:
    static int width() { return pixelWidth; }
    static int height() { return pixelHeight; }
    static float aspect() { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f; }
    // Set by the platform on start and on every resize (headless: the --window size).
    static void SetSize(int widthPixels, int heightPixels);
    // Bumped on every size change, so layouts know when to refresh.
    static unsigned version() { return sizeVersion; }

private:
    static inline int pixelWidth = 450;
    static inline int pixelHeight = 800;
    static inline unsigned sizeVersion = 0;
};
