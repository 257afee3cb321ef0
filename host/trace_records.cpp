/*
 * Turns platform and engine structures into JSON through TraceText's chained calls. Each overload
 * that takes a pointer writes exactly one value, null for a null pointer, so a caller can place it
 * straight after a key or inside an array. Nested records go through the same overloads, and image
 * pointers through putObject, which keeps addresses out of the trace. Numbers are written
 * unscaled, as the fields hold them.
 */
#include "host/trace_records.h"

namespace host {

void putRecord(TraceText& t, const AEERect* r) {
  if (r == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("x").number(r->x).key("y").number(r->y);
  t.key("dx").number(r->dx).key("dy").number(r->dy).endObject();
}

void putRecord(TraceText& t, const Matrix* m) {
  if (m == nullptr) {
    t.null();
    return;
  }
  t.beginArray();
  // The words go out flat, in storage order, with no grouping into rows.
  for (int32 word : m->m) t.number(word);
  t.endArray();
}

void putRecord(TraceText& t, const Vector* v) {
  if (v == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("x").number(v->x).key("y").number(v->y).key("z").number(v->z).endObject();
}

// Taken by reference because a colour here is a member of a light or a material, so there is no
// null case. Opaque red with 8-bit channels would read [255,0,0,255].
void putRecord(TraceText& t, const Color& c) {
  t.beginArray().number(c.r).number(c.g).number(c.b).number(c.a).endArray();
}

void putRecord(TraceText& t, const Light* l) {
  if (l == nullptr) {
    t.null();
    return;
  }
  // The text ends in the colon of "color" when the nested call starts, so the array follows
  // without a comma; the key after it adds its own.
  t.beginObject().key("which").number(l->which).key("color");
  putRecord(t, l->color);
  t.key("direction");
  // The direction is stored inside the light, so its address is not null; taking it selects the
  // Vector overload.
  putRecord(t, &l->direction);
  t.endObject();
}

void putRecord(TraceText& t, const Material* m) {
  if (m == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("color");
  putRecord(t, m->color);
  t.key("shininess").number(m->shininess).key("emissive").number(m->emissive).endObject();
}

void putRecord(TraceText& t, const Texture* x) {
  if (x == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("type").number(x->type).key("sample").number(x->sample);
  t.key("wrapS").number(x->Wrap_s).key("wrapT").number(x->Wrap_t);
  t.key("borderColorIndex").number(x->BorderColorIndex).key("image");
  // Tells only whether there is an image; its contents are not traced.
  putObject(t, x->image);
  t.endObject();
}

void putRecord(TraceText& t, const AEEClip* c) {
  if (c == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("type").number(c->type).key("x").number(c->x).key("y").number(c->y);
  t.key("dx").number(c->dx).key("dy").number(c->dy).endObject();
}

void putRecord(TraceText& t, const AEEPoint* p) {
  if (p == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("x").number(p->x).key("y").number(p->y).endObject();
}

void putRecord(TraceText& t, const AEELine* l) {
  if (l == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("sx").number(l->sx).key("sy").number(l->sy);
  t.key("ex").number(l->ex).key("ey").number(l->ey).endObject();
}

void putRecord(TraceText& t, const AEEMenuColors* c) {
  if (c == nullptr) {
    t.null();
    return;
  }
  // The colours are written whatever wMask holds, so a colour in the trace does not show that the
  // mask selects it.
  t.beginObject().key("mask").number(c->wMask);
  t.key("back").number(c->cBack).key("text").number(c->cText);
  t.key("selBack").number(c->cSelBack).key("selText").number(c->cSelText);
  t.key("frame").number(c->cFrame).key("scrollbar").number(c->cScrollbar);
  t.key("scrollbarFill").number(c->cScrollbarFill);
  t.key("title").number(c->cTitle).key("titleText").number(c->cTitleText).endObject();
}

void putRecord(TraceText& t, const CtlAddItem* item) {
  if (item == nullptr) {
    t.null();
    return;
  }
  // Strings are escaped and cut at TraceText::kMaxChars, and a null string becomes null, which
  // keeps it apart from an empty one.
  t.beginObject().key("text").wideText(item->pText).key("image");
  putObject(t, item->pImage);
  t.key("resImage").text(item->pszResImage).key("resText").text(item->pszResText);
  t.key("textId").number(item->wText).key("font").number(item->wFont);
  t.key("imageId").number(item->wImage).key("itemId").number(item->wItemID);
  t.key("data").number(item->dwData).endObject();
}

void putRecord(TraceText& t, const AEEDeviceInfo* info) {
  if (info == nullptr) {
    t.null();
    return;
  }
  t.beginObject().key("cxScreen").number(info->cxScreen).key("cyScreen").number(info->cyScreen);
  t.key("colorDepth").number(info->nColorDepth).endObject();
}

void putRecord(TraceText& t, const ModelData* data) {
  if (data == nullptr) {
    t.null();
    return;
  }
  // Only the version and the counts are traced, so the line stays short however large the model
  // is.
  t.beginObject().key("version").number(data->version).key("groupCount").number(data->groupCount);
  t.key("vertexCount").number(data->vertexCount).key("faceCount").number(data->faceCount);
  t.key("texCoordCount").number(data->texCoordCount).endObject();
}

void putObject(TraceText& t, const void* object) {
  if (object == nullptr) {
    t.null();
  } else {
    // word adds no escapes, which this fixed literal does not need.
    t.word("object");
  }
}

}  // namespace host
