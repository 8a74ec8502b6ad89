// The pixels per CSS pixel SDL draws the canvas at: the screen's own, capped at what the page
// allows (Module.scrapyardMaxDensity, 2 unless the address asks for more). A 3x phone drawn at 2x
// shades less than half the pixels for a picture that looks the same at arm's length.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    var screen = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var most = Module['scrapyardMaxDensity'] || 2;
    return Math.min(screen, most);
  },
});
