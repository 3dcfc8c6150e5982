/*
 * Unpacks a cell's decimal-packed level codes into fields, and turns its start-piece number into a
 * piece on request.
 */
#include "level/CellInfo.h"

void CellInfo::initWithValue(int r, int c, int cellCode, int startPieceCode, int conveyerCode) {
    *this = CellInfo();
    row = r;
    col = c;

    if (cellCode < 0) cellCode = 0;
    const int digit = cellCode % 10;
    const int high = cellCode / 10;
    switch (digit) {
        case 1:
            isVoid = true;
            fallThrough = true;
            break;
        case 2:
            isVoid = true;
            fallThrough = false;
            break;
        default:
            isVoid = false;
            forcedSource = digit == 3;
            dropExit = digit == 4;
            // Code 12053 gives digit 3 and high 1205: a forced source with entrance 12 and exit 5.
            // Void cells keep both ids at 0.
            holeEnterId = high / 100;
            holeOutId = high % 100;
            break;
    }

    if (startPieceCode < 0) startPieceCode = 0;
    // Code 15234 splits into piece 34, layer 2 and timer 15.
    startPiece = startPieceCode % 100;
    layer = startPieceCode % 1000 / 100;
    if (layer > 3) layer = 0;
    bombTimer = startPieceCode / 1000;

    conveyer = (conveyerCode >= 0 && conveyerCode <= CONVEYER_MAX)
                   ? static_cast<ConveyerType>(conveyerCode)
                   : CONVEYER_NONE;
}

StartPiece CellInfo::decodeStartPiece(int v) {
    StartPiece piece;
    if (v >= 0 && v <= 69) {
        piece.empty = false;
        // Seven colours per type: 34 gives type 5, colour 6.
        piece.kind = CandyKind(v / 7 + 1, v % 7);
    } else if (v >= 70 && v <= 84) {
        piece.empty = false;
        piece.kind = CandyKind(v - 59, COLOR_NONE);
    }
    return piece;
}

StartPiece CellInfo::startKind() const {
    StartPiece piece = decodeStartPiece(startPiece);
    if (piece.empty) return piece;
    // The same number serves as a countdown for bombs but only as a yes-or-no flag for loaves.
    switch (piece.kind.type) {
        case CANDY_TIMEBOMB:
        case CANDY_CHOCO_TIMEBOMB:
            piece.kind.extra = static_cast<int16_t>(bombTimer);
            break;
        case CANDY_BIGBREAD_MASTER:
        case CANDY_BIGBREAD_SLAVE:
            piece.kind.extra = bombTimer > 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return piece;
}
