#include "sim/firing.h"

#include "render/net_renderer.h"

namespace petri {

namespace {
// Token counts and countdowns wrap around like the 32-bit integers they are.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
int WrapSub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
}  // namespace

bool Simulator::Perehod_permit(Perehod& t) {
  bool permitted = t.InArcs != nullptr;
  for (const DugaToPozicia* a = t.InArcs; permitted && a != nullptr; a = a->Next)
    permitted = a->Target->Tokens >= a->Weight;
  if (!permitted) t.Enabled = false;
  return permitted;
}

int Simulator::Max_priority() const {
  int m = 0;
  for (const Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next)
    if (t->Enabled && t->Priority > m) m = t->Priority;
  return m;
}

bool Simulator::any_perehod_is_possible() const {
  for (const Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next)
    if (t->Enabled) return true;
  return false;
}

void Simulator::do_perehod(Perehod& t) {
  if (!Perehod_permit(t)) return;
  if (t.Delay != 0) {
    if (t.DelayLeft == 0)
      t.DelayLeft = t.Delay;
    else
      t.DelayLeft = WrapSub(t.DelayLeft, 1);
  }
  if (t.DelayLeft == 0) {
    for (const DugaToPozicia* a = t.InArcs; a != nullptr; a = a->Next)
      a->Target->Tokens = WrapSub(a->Target->Tokens, a->Weight);
    for (const DugaToPozicia* a = t.OutArcs; a != nullptr; a = a->Next)
      a->Target->Tokens = WrapAdd(a->Target->Tokens, a->Weight);
    if (listener_ != nullptr) listener_->Fired(t);
  }
  t.Enabled = false;
}

bool Simulator::Run(NetRenderer* renderer, FiringListener* listener) {
  listener_ = listener;
  bool anyPermitted = false;
  for (Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next) {
    t->Enabled = true;
    if (Perehod_permit(*t)) anyPermitted = true;
  }
  if (!anyPermitted) return false;

  const int m = Max_priority();
  if (m > 0) {
    for (Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next) {
      if (t->Enabled && t->Priority < m) {
        t->Enabled = false;
        t->DelayLeft = 0;
      }
    }
  }

  // A marked transition that no draw can reach (its number is outside
  // 1..PerehodCount, or an earlier transition bears the same number) would
  // keep the loop below from ever ending; it is left out of this step. Nets
  // whose numbers are all drawable are not touched, so their draws stay the
  // same.
  for (Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next) {
    if (t->Enabled && (t->Number < 1 || t->Number > store_.PerehodCount || store_.find_number_perehod(t->Number) != t))
      t->Enabled = false;
  }

  // Every processing clears the mark of its transition, so counting the marks
  // answers what any_perehod_is_possible would, without a walk per draw.
  int marked = 0;
  for (const Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next)
    if (t->Enabled) ++marked;
  for (; marked > 0; --marked) {
    Perehod* t = nullptr;
    do {
      t = store_.find_number_perehod(random_.NextInt(store_.PerehodCount) + 1);
    } while (t == nullptr || !t->Enabled);
    do_perehod(*t);
  }

  for (Perehod* t = store_.FirstPerehod; t != store_.EndPerehod; t = t->Next) {
    if (t->Delay != 0 && t->DelayLeft > 0 && !Perehod_permit(*t)) t->DelayLeft = 0;
  }

  if (renderer != nullptr) renderer->Draw(store_);
  listener_ = nullptr;
  return true;
}

}  // namespace petri
