// Texture generation, uploads, the start-up set-up and the handling of
// damaged bitmaps, through the recording GL.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecordingGL.h"
#include "ScriptedPlatform.h"
#include "UMTextures.h"
#include "platform/Platform.h"

namespace {

// Small grey PNGs made on the spot, served by an injected bitmap source.
std::vector<uint8_t> EncodeGrey(int Width, int Height, const std::vector<uint8_t> &Grey) {
  // The simplified libpng write API expects every field not set here to be zero, so the whole
  // struct is cleared first.
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Width);
  Image.height = static_cast<png_uint_32>(Height);
  Image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t Size = 0;
  // With a null buffer this call only stores the encoded size in Size. The second call encodes
  // into a vector of exactly that size. Row stride 0 means packed rows, so Grey must hold Width *
  // Height bytes.
  png_image_write_to_memory(&Image, nullptr, &Size, 0, Grey.data(), 0, nullptr);
  std::vector<uint8_t> Png(Size);
  png_image_write_to_memory(&Image, Png.data(), &Size, 0, Grey.data(), 0, nullptr);
  return Png;
}

// One slot per resource id 0 to 7; an empty slot is served as a missing bitmap.
std::vector<uint8_t> ServedPngs[8];

TBitmapBytes ServeTestPng(int32_t ResId) {
  // Ids outside 0..7, or slots with no bytes, give an empty TBitmapBytes. The returned pointer
  // aims into the slot's vector and is valid only until that slot changes.
  if (ResId < 0 || ResId >= 8 || ServedPngs[ResId].empty()) return {};
  return {ServedPngs[ResId].data(), ServedPngs[ResId].size()};
}

class TextureTest : public ::testing::Test {
protected:
  // Each test starts with an empty GL recording and with message boxes routed to Messages, so
  // names and call counts begin from a known state.
  void SetUp() override {
    RecordedGL().Reset();
    SetPlatform(&Messages);
  }
  void TearDown() override {
    // Slots are cleared so PNGs served in one test never reach the next; the platform is unset
    // because Messages dies with the fixture.
    for (auto &Png : ServedPngs) Png.clear();
    SetPlatform(nullptr);
  }
  TScriptedPlatform Messages;
  // The film's textures, new for each test.
  TFilmTextures Textures;
};

const uint8_t *PixelOf(const TTexture &Tex, int X, int Y) {
  // Row-major index: row Y starts Y * Width pixels in, and each pixel takes BytesPerPixel bytes.
  // The size_t cast keeps the product out of int range.
  return &Tex.Data[(static_cast<size_t>(Y) * Tex.Width + X) * Tex.BytesPerPixel];
}

}  // namespace

TEST_F(TextureTest, GlowFadesFromTheCentreToNothingAtHalfTheWidth) {
  TTexture Glow;
  Glow.Width = Glow.Height = 256;
  Glow.BytesPerPixel = 4;
  // Prefilled with 77 so that any pixel the generator left unwritten would stand out.
  Glow.Data.assign(256 * 256 * 4, 77);
  MakeGlowTexture(Glow);

  struct {
    int X, Y;
    uint8_t Value;
  } Cases[] = {
      {128, 128, 255},  // centre
      {0, 128, 0},      // distance 128: outside
      {255, 128, 3},    // distance 127: v = Round(252.03) = 252
      {192, 128, 128},  // distance 64: v = Round(127.008) = 127
      {128, 192, 128},  // the same, down the column
      {1, 113, 1},      // distance 127.88, just inside 128: v = 254
  };
  // Every case expects the same value in all four channels.
  for (const auto &c : Cases)
    for (int Channel = 0; Channel < 4; ++Channel)
      EXPECT_EQ(PixelOf(Glow, c.X, c.Y)[Channel], c.Value)
          << "pixel (" << c.X << ", " << c.Y << ") channel " << Channel;
  // Every pixel of row 0 and column 0 lies at least 128 from the centre (128, 128), so its alpha
  // must be zero.
  for (int X = 0; X < 256; ++X) {
    EXPECT_EQ(PixelOf(Glow, X, 0)[3], 0) << "row 0, column " << X;
    EXPECT_EQ(PixelOf(Glow, 0, X)[3], 0) << "column 0, row " << X;
  }
}

TEST_F(TextureTest, UploadsTakeANewNameEachAndSetFiltersAndWrapping) {
  struct {
    bool Rgba, Clamp;
  } Cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const auto &c : Cases) {
    SCOPED_TRACE(std::string(c.Rgba ? "RGBA" : "RGB") + (c.Clamp ? ", clamped" : ", repeated"));
    RecordedGL().Reset();
    TTexture Tex;
    Tex.Width = 4;
    Tex.Height = 2;
    Tex.BytesPerPixel = c.Rgba ? 4 : 3;
    Tex.Data.assign(4 * 2 * Tex.BytesPerPixel, 9);
    // The same texture is uploaded twice in a row, to show that each call generates a new name
    // rather than reusing TexId.
    for (int Upload = 0; Upload < 2; ++Upload) (c.Rgba ? UploadRGBA : UploadRGB)(Tex, c.Clamp);

    const auto &Calls = RecordedGL().Calls;
    // One upload's expected sequence is generate, bind, image, then the two wrap parameters only
    // when clamping, then the min and mag filters. A clamped upload makes 7 calls, so 14 are
    // recorded for two uploads.
    std::vector<std::string> Expected = {"glGenTextures", "glBindTexture", "glTexImage2D"};
    if (c.Clamp) Expected.insert(Expected.end(), {"glTexParameteri", "glTexParameteri"});
    Expected.insert(Expected.end(), {"glTexParameteri", "glTexParameteri"});
    ASSERT_EQ(Calls.size(), 2 * Expected.size());
    for (size_t i = 0; i < Calls.size(); ++i)
      EXPECT_EQ(Calls[i].Name, Expected[i % Expected.size()]) << "call " << i;

    // The second upload: a fresh name, bound, and kept in TexId.
    const size_t Second = Expected.size();
    // The second upload holds name 2, and two names are live, so the first name was not deleted.
    EXPECT_EQ(Tex.TexId, 2u);
    EXPECT_EQ(RecordedGL().BoundTexture, 2u);
    EXPECT_EQ(RecordedGL().LiveTextures.size(), 2u);
    // Arg(1) of the second glBindTexture is the texture name.
    EXPECT_EQ(Calls[Second + 1].Arg(1), 2);

    const TGLCall &Image = Calls[Second + 2];
    const GLenum Format = c.Rgba ? GL_RGBA : GL_RGB;
    // In order: target, level 0, internal format given as the component count, width 4, height 2,
    // border 0, pixel format and component type.
    const double Args[] = {GL_TEXTURE_2D,   0, double(Tex.BytesPerPixel), 4, 2, 0, double(Format),
                           GL_UNSIGNED_BYTE};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Image.Arg(i), Args[i]) << "glTexImage2D argument " << i;

    size_t Parameter = Second + 3;
    if (c.Clamp) {
      EXPECT_EQ(Calls[Parameter].Arg(1), GL_TEXTURE_WRAP_S);
      EXPECT_EQ(Calls[Parameter++].Arg(2), GL_CLAMP);
      EXPECT_EQ(Calls[Parameter].Arg(1), GL_TEXTURE_WRAP_T);
      EXPECT_EQ(Calls[Parameter++].Arg(2), GL_CLAMP);
    }
    EXPECT_EQ(Calls[Parameter].Arg(1), GL_TEXTURE_MIN_FILTER);
    EXPECT_EQ(Calls[Parameter++].Arg(2), GL_LINEAR);
    EXPECT_EQ(Calls[Parameter].Arg(1), GL_TEXTURE_MAG_FILTER);
    EXPECT_EQ(Calls[Parameter].Arg(2), GL_LINEAR);
  }
}

TEST_F(TextureTest, SetUpBuildsTheSevenTexturesInOrder) {
  // A successful set-up raises no message box.
  ASSERT_TRUE(SetUpTextures(Textures));
  EXPECT_TRUE(Messages.MessageBoxes.empty());

  struct {
    const char *Name;
    const TTexture &Tex;
    int Width, Height, BytesPerPixel;
    uint32_t TexId;
  } Cases[] = {
      {"Textures.Field", Textures.Field, 512, 512, 3, 0},
      {"Textures.Glow", Textures.Glow, 256, 256, 4, 1},
      {"Textures.Title", Textures.Title, 512, 64, 4, 2},
      {"Textures.Disc", Textures.Disc, 256, 256, 4, 3},
      {"Textures.Credits", Textures.Credits, 512, 256, 4, 4},
      {"Textures.Vignette", Textures.Vignette, 512, 512, 4, 5},
      {"Textures.Countdown", Textures.Countdown, 1024, 256, 4, 6},
  };
  for (const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Tex.Width, c.Width);
    EXPECT_EQ(c.Tex.Height, c.Height);
    EXPECT_EQ(c.Tex.BytesPerPixel, c.BytesPerPixel);
    EXPECT_EQ(c.Tex.Data.size(), size_t(c.Width) * c.Height * c.BytesPerPixel);
    EXPECT_EQ(c.Tex.TexId, c.TexId);
  }
  // Field holds only zero bytes after set-up.
  for (uint8_t Byte : Textures.Field.Data) ASSERT_EQ(Byte, 0);
  // Every upload of the set-up clamps.
  size_t Clamps = 0;
  for (const TGLCall &Call : RecordedGL().CallsNamed("glTexParameteri"))
    if (Call.Arg(2) == GL_CLAMP) ++Clamps;
  // Twelve clamps is two wrap parameters for each of the six textures with a nonzero name.
  EXPECT_EQ(Clamps, 12u);

  ReleaseTextures(Textures);
  // Cases holds references, so it sees the released textures, and each one's data is now empty.
  for (const auto &c : Cases) EXPECT_TRUE(c.Tex.Data.empty()) << c.Name;
}

TEST_F(TextureTest, BitmapsBecomeWhiteTexturesWithTheGreyAsAlpha) {
  ASSERT_TRUE(SetUpTextures(Textures));
  // Every pixel of the five bitmap textures is white in RGB; only the alpha byte carries the
  // bitmap.
  for (const TTexture *Tex : {&Textures.Title, &Textures.Disc, &Textures.Credits,
                              &Textures.Vignette, &Textures.Countdown})
    for (size_t i = 0; i < Tex->Data.size(); i += 4)
      ASSERT_TRUE(Tex->Data[i] == 255 && Tex->Data[i + 1] == 255 && Tex->Data[i + 2] == 255)
          << "texture " << Tex->TexId << " byte " << i;
  EXPECT_EQ(PixelOf(Textures.Vignette, 0, 0)[3], 105);
  EXPECT_EQ(PixelOf(Textures.Vignette, 511, 511)[3], 105);
  EXPECT_EQ(PixelOf(Textures.Disc, 128, 128)[3], 255);
  EXPECT_EQ(PixelOf(Textures.Disc, 0, 0)[3], 0);
}

TEST_F(TextureTest, AnAlphaBitmapGivesColourFromOneAndCoverageFromTheOther) {
  // Colour comes from resource 2, which is 2x2, and alpha from resource 3, which is 3x2 and wider.
  ServedPngs[2] = EncodeGrey(2, 2, {10, 20, 30, 40});
  ServedPngs[3] = EncodeGrey(3, 2, {1, 2, 3, 4, 5, 6});
  TTexture Tex;
  ASSERT_TRUE(LoadResourceTexture(2, 3, Tex, true, ServeTestPng));
  // Each pixel repeats its colour grey in R, G and B, and takes the alpha grey at the same (x, y).
  // Row 1 of the 3-wide alpha image starts at its fourth byte, so pixel (0, 1) gets 4, not 3.
  const std::vector<uint8_t> Expected = {10, 10, 10, 1, 20, 20, 20, 2,
                                         30, 30, 30, 4, 40, 40, 40, 5};
  EXPECT_EQ(Tex.Data, Expected);

  // An alpha bitmap narrower than the colour one is refused, not overread.
  EXPECT_FALSE(LoadResourceTexture(3, 2, Tex, true, ServeTestPng));
  // The refused load raises exactly one message box and leaves Tex with no data.
  ASSERT_EQ(Messages.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Tex.Data.empty());
}

TEST_F(TextureTest, ADamagedOrMissingBitmapIsReportedAndEndsTheSetUp) {
  // A valid 4x4 PNG serves every bitmap except the one under test.
  const std::vector<uint8_t> Good = EncodeGrey(4, 4, std::vector<uint8_t>(16, 200));
  struct {
    const char *Name;
    std::vector<uint8_t> Png;
  } Cases[] = {
      {"missing", {}},
      {"not a PNG", {'B', 'M', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"truncated", std::vector<uint8_t>(Good.begin(), Good.begin() + 40)},
      {"damaged data",
       [&] {
         // Bytes from 41 up to 12 before the end are flipped. The signature, the start of the file
         // and the final 12-byte end chunk stay intact, so the file still looks like a PNG but its
         // data fails to decode.
         auto Png = Good;
         for (size_t i = 41; i < Png.size() - 12; ++i) Png[i] ^= 0x5A;
         return Png;
       }()},
  };
  for (const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    // Message boxes and the GL recording are reset for each case, because SetUp runs only once for
    // the whole loop.
    Messages.MessageBoxes.clear();
    RecordedGL().Reset();
    // Ids 2 to 6 all get the good PNG, then id 4 alone is replaced by the case's bytes.
    for (int Id = 2; Id <= 6; ++Id) ServedPngs[Id] = Good;
    ServedPngs[4] = c.Png;  // the credits

    EXPECT_FALSE(SetUpTextures(Textures, ServeTestPng));
    ASSERT_EQ(Messages.MessageBoxes.size(), 1u);
    EXPECT_EQ(Messages.MessageBoxes[0].Caption, "Quillmoor");
    EXPECT_EQ(Messages.MessageBoxes[0].Icon, TMessageIcon::Error);
    // The message names the failing id.
    EXPECT_NE(Messages.MessageBoxes[0].Text.find("bitmap 4"), std::string::npos)
        << Messages.MessageBoxes[0].Text;
    EXPECT_TRUE(Textures.Credits.Data.empty());
    EXPECT_EQ(Textures.Credits.TexId, 0u);
    // Nothing after the damaged bitmap was loaded.
    EXPECT_TRUE(Textures.Vignette.Data.empty());
    // Only three images were uploaded, so set-up stopped at the credits instead of carrying on
    // past them.
    EXPECT_EQ(RecordedGL().CountCalls("glTexImage2D"), 3u);
  }
}
