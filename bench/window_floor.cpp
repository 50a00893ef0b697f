// SPDX-License-Identifier: GPL-2.0-or-later
// The least an SDL program does to show a new frame on each key, for
// scripts/bench to set beside the window: a window of the given size, a
// streaming texture of that size, and on each key a whole frame copied
// into it (two frames made at the start, in turn), the renderer cleared,
// the texture copied and presented. q or closing the window ends it.
//   window_floor WIDTH HEIGHT
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_floor WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (width <= 0 || height <= 0 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("window_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING, width, height)
                                             : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint32_t> frames[2] = {std::vector<uint32_t>(pixels), std::vector<uint32_t>(pixels)};
  for (size_t i = 0; i < pixels; ++i) {
    frames[0][i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) >> 8);
    frames[1][i] = ~frames[0][i] | 0xFF000000u;
  }
  int next = 0;
  const auto draw = [&] {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return;
    const auto* from = frames[next].data();
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<uint8_t*>(texels) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                  from + static_cast<size_t>(y) * static_cast<size_t>(width), sizeof(uint32_t) * static_cast<size_t>(width));
    SDL_UnlockTexture(texture);
    next ^= 1;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  draw();
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.sym == SDLK_q) break;
      draw();
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      draw();
    }
  }
  SDL_Quit();
  return 0;
}
