#pragma once
// Putting the chosen photos into the photo frames: the pages whose fill flag is set are visited in
// order, and frame by frame (in each page's drawing order) the next photo of the frame's
// orientation is taken, a photo of the other orientation only when none of its own is left; when
// both lists are used up they start over from the first photo. Each visited page is laid out on
// the build's canvas, rendered once, given its list thumbnail and then freed again, so only one
// page holds images at a time.

#include <QList>

class CCanvas;
class COrgPhotoObj;
class CPageObj;

/// Fills the frames of the flagged pages and clears their flags. Both lists end empty; each
/// record's use count grows by the number of frames that received it (the caller puts the records,
/// portrait ones first, into the album's photo pool). `canvas` is the calling thread's render
/// canvas (CRenderCanvasScope); its album, when set, receives the first page's thumbnail.
void PlacePhotos(const QList<CPageObj*>& pages, QList<COrgPhotoObj*>& portrait,
                 QList<COrgPhotoObj*>& landscape, CCanvas& canvas);
