// A floating-point RGB picture that the scene painters draw into, with the few blending
// operations they share.
#pragma once

#include <vector>

#include <QImage>

namespace mrl::photogen {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Color rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f};
}
inline Color operator*(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Color mixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline float luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Scene lengths are given as fractions of the height, so a scene looks the same at any size.
    float unit() const { return static_cast<float>(height_); }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    Color& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Clamped to the picture's edges.
    Color sample(int x, int y) const;
    void blend(int x, int y, Color c, float alpha);

    // Draws a picture made with QPainter (any format with alpha) over the canvas.
    void composite(const QImage& layer);
    QImage toImage() const;

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

} // namespace mrl::photogen
