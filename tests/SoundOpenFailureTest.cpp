// Opening the music when memory or threads run out: the open returns the
// error code, never an exception. The failures are injected
// by this test program's own allocator and thread start, armed only inside
// the test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "SoundFixtures.h"
#include "sound/MusicPlayer.h"

namespace {

// Allocations of at least this many bytes fail while armed: the player's
// sample buffers, not the small objects around them.
constexpr size_t LargeAllocation = 64 * 1024;
std::atomic<bool> FailLargeAllocations{false};
std::atomic<bool> FailThreadStarts{false};

void *Allocate(size_t Size) {
  if (FailLargeAllocations.load() && Size >= LargeAllocation) return nullptr;
  return std::malloc(Size ? Size : 1);
}

void *AllocateOrThrow(size_t Size) {
  void *Block = Allocate(Size);
  if (Block == nullptr) throw std::bad_alloc();
  return Block;
}

}  // namespace

// Every plain form, so that whatever allocates also frees through malloc.
void *operator new(size_t Size) { return AllocateOrThrow(Size); }
void *operator new[](size_t Size) { return AllocateOrThrow(Size); }
void *operator new(size_t Size, const std::nothrow_t &) noexcept { return Allocate(Size); }
void *operator new[](size_t Size, const std::nothrow_t &) noexcept { return Allocate(Size); }
void operator delete(void *Block) noexcept { std::free(Block); }
void operator delete[](void *Block) noexcept { std::free(Block); }
void operator delete(void *Block, size_t) noexcept { std::free(Block); }
void operator delete[](void *Block, size_t) noexcept { std::free(Block); }
void operator delete(void *Block, const std::nothrow_t &) noexcept { std::free(Block); }
void operator delete[](void *Block, const std::nothrow_t &) noexcept { std::free(Block); }

extern "C" int pthread_create(pthread_t *Thread, const pthread_attr_t *Attributes,
                              void *(*Start)(void *), void *Argument) {
  using TCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
  static const TCreate Real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
  if (FailThreadStarts.load()) return EAGAIN;
  return Real(Thread, Attributes, Start, Argument);
}

TEST(SoundOpenFailure, OutOfMemoryOrThreadsIsAnErrorCodeNotAnException) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TScratchFolder Folder;
  const std::string Music = Folder.Write("music.mp3", ToneMp3({}));
  TMusicPlayer Player;
  ASSERT_EQ(Player.OpenDevice(), TSoundError::None);
  const struct {
    const char *Name;
    std::atomic<bool> &Switch;
    TSoundError Code;
  } Cases[] = {
      {"buffers", FailLargeAllocations, TSoundError::Memory},  // "Not enough memory or resources"
      {"decoder thread", FailThreadStarts,
       TSoundError::Device},  // "Error initializing output device"
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Switch = true;
    TSoundError Opened = TSoundError::None;
    EXPECT_NO_THROW(Opened = Player.OpenStream(Music.c_str()));
    Case.Switch = false;
    EXPECT_EQ(Opened, Case.Code);
  }
  // Nothing was left half made: the next open plays.
  ASSERT_EQ(Player.OpenStream(Music.c_str()), TSoundError::None);
  Player.Play();
  float Left = 0, Right = 0;
  EXPECT_TRUE(Player.CurrentLevels(Left, Right));
}
