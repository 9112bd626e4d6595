#pragma once
// The device's pictures on the desktop: the phone's gallery stands in as a
// folder. The host's SaveImageToGallery call copies the named picture from
// the writable folder into it as a new numbered file ("picture-001.png",
// "picture-002.png", ...), and the state dump lists what the folder holds.

#include <nlohmann/json.hpp>
#include <string>

namespace desktop {

// The folder; empty: "pictures/" in the writable folder, as it is when asked.
void setPicturesFolder(std::string dir);
std::string picturesFolder();

// Copies `file`, a bare name in the writable folder, into the pictures
// folder under the next free number. False with a log line when the name is
// not a bare file name, the file is missing or the copy fails.
bool copyToPictures(const std::string& file);

// The folder's PNG files in name order: {"file", "bytes", "width", "height"}
// (width and height read from the PNG header, 0 when it is not one).
nlohmann::json listPictures();

}  // namespace desktop
