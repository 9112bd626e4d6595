#pragma once
// The colouring studio's mode globals that the canvas reads. The studio
// writes the first two; nothing changes brushSize.

extern int Selected_Section;  // 2 brush, 1 paint pot, 100 stickers
extern bool Eraser_On;        // the brush and the fill erase
extern int brushSize;         // stamp spacing: 1 -> every 6 units, 3 -> every unit, else 3
