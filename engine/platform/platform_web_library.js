// Emscripten library additions of the platform (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL2's browser audio calls these helpers of Emscripten's, which only Emscripten's own SDL2 port
  // asks for; the game's SDL2 is built from Debian's source, so the platform asks for them here.
  keltrona_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  keltrona_sdl_helpers: function () {},
});
