// What the page's modules, its worker and the tests agree on: the programs,
// the polygon files' places, the page's size, and the key codes the page's
// buttons press.

// The programs the page runs, the first the default, each with what its
// collision test is.
export const Programs = ['polyhit-edges', 'polyhit-circles', 'polyhit-circles-shown'];
export const ProgramTitles = {
  'polyhit-edges': 'edges cross',
  'polyhit-circles': 'bounding circles overlap',
  'polyhit-circles-shown': 'bounding circles overlap, shown',
};
// The two collision tests the side by side runs on one scene.
export const ComparedPrograms = ['polyhit-edges', 'polyhit-circles'];

// A polygon file's name, its place number captured; as on Windows, names
// are compared without case.
export const PlaceName = /^poly([1-8])\.txt$/i;
export const PlaceCount = 8;
// The file name of place i, from 0.
export const placeFile = (i) => `poly${i + 1}.txt`;
// Every place's file name, in place order.
export const PlaceFiles = Array.from({ length: PlaceCount }, (unused, i) => placeFile(i));

// The largest polygon file a scene may carry. The programs read any length,
// but a polygon has at most 100000 vertices (MaxVertexCount) and in plain
// form a coordinate has at most 19 characters: a count, then 200000
// coordinates of 19 characters with a separator each, is under 4 MB.
export const MaxFileBytes = 4 * 1024 * 1024;

// The page the programs draw, in pixels.
export const PageWidth = 640;
export const PageHeight = 480;

// The overlays, in the order of their bits in what the programs tell.
export const OverlayNames = ['circles', 'collisions', 'ids', 'hud', 'why'];

// The virtual-key codes of the keys the Pause, Step and Next buttons
// press.
export const Space = 0x20;
export const Right = 0x27;
export const NextCollision = 0x4e;
