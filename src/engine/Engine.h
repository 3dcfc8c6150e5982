#pragma once
// The engine in one include, and a map of it.
//
// Lifetime ........ Ref.h          counts, the deferred-release pool, RefPtr,
//                                  WeakRef; the ownership rules of the whole
//                                  engine are written there
// Values .......... Geometry.h     Vec2, Size, Rect, colours
//                   Affine.h       2D transforms
// Scene graph ..... Node.h         position, anchor, size, scale, rotation,
//                                  opacity, colour, z-order, tags, names,
//                                  conversions, life-cycle hooks; a node runs
//                                  actions and schedules and can be paused
//                                  with its whole subtree
//                   Scene.h        Scene, Layer, LayerColor
//                   Sprite.h       pictures (image files or atlas frames)
//                   Label.h        text in bitmap, TrueType or system fonts
//                   ProgressTimer.h, ClippingNode.h
// Widgets ......... Widget.h       taps, clicks, panels (Layout)
//                   Widgets.h      Button, CheckBox, ImageView, Text,
//                                  TextBMFont, LoadingBar
//                   ScrollView.h   dragged, clipped lists
// Time ............ Action.h       the action bases and how time is told
//                   Actions.h      moves, scales, rotations, fades, delays,
//                                  call-backs, sequences, spawns, repeats
//                   Ease.h         easing curves
//                   Scheduler.h    per-frame updates and timed call-backs
//                   FixedStepClock.h  real time in, whole 1/60 s steps out
// Running ......... Director.h     the frame loop and the scene stack
//                   Transition.h   fades between scenes
//                   View.h         design canvas and screen
//                   Application.h  life cycle and the headless runner
//                   TreeDump.h     a text picture of a tree (logs, tests)
//                   Random.h       the screens' own seeded random numbers
// Input ........... Input.h        touches, keys, listeners
//                   EventDispatcher.h  delivery, swallowing, pausing
//
// A typical screen: make a Scene, add nodes (the parent keeps them), run
// actions on them, register listeners with the Director's dispatcher, and
// hand the scene to Director::runWithScene / replaceScene / pushScene. The
// platform (or a HeadlessRunner in tests and tools) turns real time into
// whole steps of 1/60 s with a FixedStepClock and calls Director::mainLoop
// once a step, then draws once.

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Ease.h"
#include "engine/EventDispatcher.h"
#include "engine/FixedStepClock.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/TreeDump.h"
#include "engine/View.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"
