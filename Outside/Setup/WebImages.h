// The pictures the pages of the installation's web folder refer to, laid down by "kx init" in
// <root>/web/images: the approval map's status, comment and focus icons ("icon_workflow_approved.gif" ...)
// and its spacer. They are drawn here, 15 x 15 pixels on a transparent ground, and written as GIF files;
// a file already there is kept, so an installation may put its own pictures in their place.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kx::setup {

class WebImages {
public:
    // <root>/web/images.
    static std::filesystem::path folder();
    // The file names, in the order they are written.
    static std::vector<std::string> names();
    // Writes the pictures that are missing; true when it wrote any.
    static bool write();
    // The GIF of one picture by its file name; an unknown name gives an empty text.
    static std::string picture(const std::string& name);
};

}  // namespace kx::setup
