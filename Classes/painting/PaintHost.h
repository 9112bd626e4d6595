#pragma once
// What the painting pop-up (Pain_View) needs of the level scene that opens
// it: the scenes of levels 2, 3, 6 and 10 derive from PaintHost as well as
// from their layer, and add the pop-up as their own child:
//
//   auto* popup = Pain_View::create();
//   if (popup) addChild(popup, 2000, PopupTag);   // z 1000 on level 10
//
// The scene keeps, for its whole life, two sprites as its own children:
// tag 101, the colour brush (blend ONE, ONE_MINUS_SRC_ALPHA, tinted with the
// current pencil's colour), and tag 102, the eraser brush (blend ZERO,
// ONE_MINUS_SRC_ALPHA). The pop-up only moves them and draws them into its
// board; it never tints, adds or removes them. A missing brush is logged
// and its strokes are skipped.
//
// The pop-up finds the scene by a checked cast of its parent; a parent that
// is not a PaintHost gets no calls (logged). Every call is made while the
// pop-up is still the scene's child.

class PaintHost {
public:
    static constexpr int ColourBrushTag = 101;
    static constexpr int EraserBrushTag = 102;

    // selected_Color now names pencil 1 or 3..20: tint brush 101 to match.
    virtual void BurnColorSet() = 0;
    // A stroke move with the rainbow pencil (selected_Color 1).
    virtual void BurnRND() = 0;

    // Done: "Image_Save.png" (768 x 1024 with alpha) is in the writable
    // folder, selected_Color holds the last pencil and selected_Color_Bord
    // the board colour. The pop-up calls the hook of Which_Level: levels 2
    // and 3 Change_Wall_Paint_effect, level 6 Change_Wall_Paint, level 10
    // Paint_Wall. A scene overrides its own; the others log and do nothing.
    virtual void Change_Wall_Paint_effect();
    virtual void Change_Wall_Paint();
    virtual void Paint_Wall();

protected:
    ~PaintHost() = default;
};
