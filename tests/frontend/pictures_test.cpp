#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

// The about box loads these by relative path; Qt must decode every one at its drawn size.
TEST(PicturesTest, EveryPictureDecodesAtItsSize) {
  struct Picture {
    const char* name;
    int width;
    int height;
  };
  for (const Picture& picture :
       {Picture{"qv_logo.png", 300, 80}, Picture{"x 128.png", 128, 128},
        Picture{"paypal.png", 120, 40}, Picture{"built_w_indy.png", 120, 40}}) {
    const std::string path = std::string(QUIBREL_SOURCE_DIR) + "/pics/" + picture.name;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path))) << path;
    EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << path;
    EXPECT_TRUE(image.hasAlphaChannel()) << path;
  }
}

}  // namespace
