#pragma once
// The UI toolkit in one include: canvas, rectangles, pictures, labels, pointer events, controls
// and layout groups.
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
