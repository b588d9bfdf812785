/* The yardstick of the page's start: the least an SDL WebAssembly page does to show
 * something, a canvas and one frame presented with SDL's accelerated renderer, built with
 * the same libraries. It notes when that frame is presented, as the game's page does. */
#include <SDL.h>
#include <emscripten.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 412, 915,
                         SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!renderer) {
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 23, 25, 31, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    EM_ASM(Module.glyphmillFirstFrame = performance.now(););
    return 0;
}
