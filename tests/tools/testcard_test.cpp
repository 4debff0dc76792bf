// The test card drawn by this build is the one in docs/: every colour, fill pattern, line
// style and font size of the screens lands on the pixels it did when the picture was taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TestCard, IsThePictureInTheDocs) {
    const std::filesystem::path drawn =
        std::filesystem::temp_directory_path() / ("stavadlo-testcard-" + std::to_string(getpid()) + ".png");
    const std::string command = std::string(STAVADLO_BINARY_DIR "/testcard ") + drawn.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string picture = bytesOf(drawn);
    std::filesystem::remove(drawn);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == bytesOf(STAVADLO_SOURCE_DIR "/docs/testcard.png"))
        << "the graphics draw other pixels than docs/testcard.png shows";
}

}  // namespace
