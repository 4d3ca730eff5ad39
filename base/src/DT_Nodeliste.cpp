// The owning list with a cursor.
#include <base/DT_Nodeliste.h>

#include <cstddef>
#include <utility>

namespace {

DT_Node* AsNode(HovedObjekt* p) { return static_cast<DT_Node*>(p); }

// Below this distance a walk along the links is as cheap as the index.
constexpr int kWalkLimit = 32;

}  // namespace

// ---------------------------------------------------------------- DT_Node

DT_Node::DT_Node(HovedObjekt* payload) : m_forrige(nullptr), m_neste(nullptr), m_dette(payload) {}

DT_Node::~DT_Node() = default;

// ---------------------------------------------------------------- DT_Nodeliste

DT_Nodeliste::DT_Nodeliste(int autoSlett)
    : m_forste(nullptr),
      m_siste(nullptr),
      m_aktiv(nullptr),
      m_antall(0),
      m_aktivIndex(0),
      m_autoSlett(autoSlett != 0 ? 1 : 0),
      m_indexGyldig(false) {}

DT_Nodeliste::~DT_Nodeliste() {
  if (m_forste != nullptr) DT_Nodeliste::SlettAlleIListen(m_autoSlett != 0 ? 1 : 0);
}

int DT_Nodeliste::KlasseType() const { return -1; }

const char* DT_Nodeliste::KlasseNavn() const { return "DT_Nodeliste"; }

int DT_Nodeliste::SorterObj(HovedObjekt*, HovedObjekt*, int) { return 0; }

HovedObjekt* DT_Nodeliste::RetNode(DT_Node* node, int asNode) {
  if (node == nullptr) return nullptr;
  return asNode != 0 ? node : node->GetDette();
}

int DT_Nodeliste::AutoSlett(int flag) {
  if (flag == 0 || flag == 1) m_autoSlett = flag;
  return m_autoSlett;
}

int DT_Nodeliste::LeggTil(HovedObjekt* object) {
  if (object == nullptr) return 0;
  DT_Node* node = new DT_Node(object);
  if (m_siste == nullptr) {
    m_forste = m_siste = node;
    m_aktiv = node;
    m_aktivIndex = 0;  // the cursor's index must be the new node's position
  } else {
    node->SetForrige(m_siste);
    m_siste->SetNeste(node);
    m_siste = node;
  }
  ++m_antall;
  if (m_indexGyldig) m_indexTabell.push_back(node);  // appending keeps the index right
  return 1;
}

int DT_Nodeliste::LeggTil(DT_Nodeliste* other, int /*notRead*/) {
  if (other == nullptr) return ErrorKode(-1);
  // Moving a list into itself would delete the list being added to.
  if (other == this) return ErrorKode(-1);
  if (other->m_forste == nullptr) return 1;
  if (m_forste == nullptr) {
    m_forste = other->m_forste;
    m_aktiv = other->m_forste;
    m_aktivIndex = 0;
  } else {
    m_siste->SetNeste(other->m_forste);
    other->m_forste->SetForrige(m_siste);
  }
  m_siste = other->m_siste;
  m_antall += other->m_antall;
  Endret();
  other->m_forste = other->m_siste = other->m_aktiv = nullptr;
  other->m_antall = 0;
  other->m_aktivIndex = 0;
  other->Endret();
  delete other;
  return 1;
}

int DT_Nodeliste::Insert(HovedObjekt* object, DT_Node* before) {
  if (object == nullptr) return 0;
  int saved = m_aktivIndex;
  if (before == nullptr) before = m_forste;
  if (m_forste == nullptr) return LeggTil(object);
  DT_Node* node = new DT_Node(object);
  DT_Node* prev = AsNode(before->GetForrige());
  node->SetForrige(prev);
  node->SetNeste(before);
  before->SetForrige(node);
  if (prev != nullptr) {
    prev->SetNeste(node);
  } else {
    m_forste = node;
  }
  ++m_antall;
  Endret();
  m_aktiv = nullptr;
  GetIndex(saved, 1);
  return 1;
}

int DT_Nodeliste::Insert(HovedObjekt* object, int index) {
  if (index < 0 || object == nullptr) return 0;
  if (index >= m_antall) {
    LeggTil(object);
    return 2;
  }
  GetIndex(index, 1);
  Insert(object, m_aktiv);
  return 1;
}

HovedObjekt* DT_Nodeliste::Forste(int asNode) { return RetNode(m_forste, asNode); }
HovedObjekt* DT_Nodeliste::Siste(int asNode) { return RetNode(m_siste, asNode); }
HovedObjekt* DT_Nodeliste::Aktiv(int asNode) { return RetNode(m_aktiv, asNode); }

HovedObjekt* DT_Nodeliste::Forrige(int asNode) {
  if (m_aktiv == nullptr) return nullptr;
  return RetNode(AsNode(m_aktiv->GetForrige()), asNode);
}

HovedObjekt* DT_Nodeliste::Neste(int asNode) {
  if (m_aktiv == nullptr) return nullptr;
  return RetNode(AsNode(m_aktiv->GetNeste()), asNode);
}

DT_Node* DT_Nodeliste::NodeVedIndex(int index) {
  // index lies in 0 .. count-1. A short walk from the cursor or from an end
  // when the index table is stale; otherwise the table, rebuilt when needed.
  if (!m_indexGyldig) {
    int fromCursor = m_aktiv != nullptr
                         ? (index > m_aktivIndex ? index - m_aktivIndex : m_aktivIndex - index)
                         : kWalkLimit + 1;
    int fromFirst = index;
    int fromLast = m_antall - 1 - index;
    if (fromCursor <= kWalkLimit && fromCursor <= fromFirst && fromCursor <= fromLast) {
      DT_Node* n = m_aktiv;
      for (int i = m_aktivIndex; i < index; ++i) n = AsNode(n->GetNeste());
      for (int i = m_aktivIndex; i > index; --i) n = AsNode(n->GetForrige());
      return n;
    }
    if (fromFirst <= kWalkLimit) {
      DT_Node* n = m_forste;
      for (int i = 0; i < index; ++i) n = AsNode(n->GetNeste());
      return n;
    }
    if (fromLast <= kWalkLimit) {
      DT_Node* n = m_siste;
      for (int i = m_antall - 1; i > index; --i) n = AsNode(n->GetForrige());
      return n;
    }
    m_indexTabell.clear();
    m_indexTabell.reserve(static_cast<std::size_t>(m_antall));
    for (DT_Node* n = m_forste; n != nullptr; n = AsNode(n->GetNeste())) m_indexTabell.push_back(n);
    m_indexGyldig = true;
  }
  return m_indexTabell[static_cast<std::size_t>(index)];
}

HovedObjekt* DT_Nodeliste::GetIndex(int index, int asNode) {
  // The cursor ends where a walk from its position would leave it: on the
  // node at index, or off the list past the last node (index count-1) or
  // before the first (index 0).
  if (m_aktiv == nullptr) {
    m_aktiv = m_forste;
    m_aktivIndex = 0;
  }
  if (index == m_aktivIndex) return RetNode(m_aktiv, asNode);
  if (m_aktiv == nullptr) return nullptr;  // empty list
  if (index >= m_antall) {
    m_aktiv = nullptr;
    m_aktivIndex = m_antall - 1;
    return nullptr;
  }
  if (index < 0) {
    m_aktiv = nullptr;
    m_aktivIndex = 0;
    return nullptr;
  }
  m_aktiv = NodeVedIndex(index);
  m_aktivIndex = index;
  return RetNode(m_aktiv, asNode);
}

HovedObjekt* DT_Nodeliste::AktiverForste(int asNode) {
  m_aktiv = m_forste;
  m_aktivIndex = 0;
  return RetNode(m_aktiv, asNode);
}

HovedObjekt* DT_Nodeliste::AktiverSiste(int asNode) {
  if (m_siste == nullptr) return nullptr;
  m_aktiv = m_siste;
  m_aktivIndex = m_antall - 1;
  return RetNode(m_aktiv, asNode);
}

HovedObjekt* DT_Nodeliste::AktiverNeste(int asNode) {
  if (m_aktiv == nullptr) return nullptr;
  m_aktiv = AsNode(m_aktiv->GetNeste());
  if (m_aktiv != nullptr) ++m_aktivIndex;
  return RetNode(m_aktiv, asNode);
}

HovedObjekt* DT_Nodeliste::AktiverForrige(int asNode) {
  if (m_aktiv == nullptr) return nullptr;
  m_aktiv = AsNode(m_aktiv->GetForrige());
  if (m_aktiv != nullptr) --m_aktivIndex;
  return RetNode(m_aktiv, asNode);
}

int DT_Nodeliste::Aktiver(int index) { return GetIndex(index, 1) != nullptr ? 1 : 0; }

int DT_Nodeliste::Aktiver(DT_Node* node) {
  if (node == nullptr) return 0;
  AktiverForste(1);
  while (m_aktiv != nullptr) {
    if (m_aktiv == node) return 1;
    AktiverNeste(1);
  }
  return 0;
}

int DT_Nodeliste::SlettAktiv() {
  if (m_forste == nullptr) return 0;
  DT_Node* node;
  if (m_antall == 1 || m_forste == m_siste) {
    node = m_forste;
    m_forste = m_siste = m_aktiv = nullptr;
    m_aktivIndex = 0;
  } else {
    // With the cursor off the list there is no active node to remove.
    if (m_aktiv == nullptr) return 0;
    node = m_aktiv;
    DT_Node* prev = AsNode(node->GetForrige());
    DT_Node* next = AsNode(node->GetNeste());
    if (node == m_forste) {
      m_forste = next;
      next->SetForrige(nullptr);
      m_aktiv = next;
      m_aktivIndex = 0;
    } else if (node == m_siste) {
      m_siste = prev;
      prev->SetNeste(nullptr);
      m_aktiv = prev;
      --m_aktivIndex;
    } else {
      prev->SetNeste(next);
      next->SetForrige(prev);
      m_aktiv = prev;
      --m_aktivIndex;
    }
  }
  delete node;
  --m_antall;
  Endret();
  return 1;
}

int DT_Nodeliste::SlettIndex(int index) {
  if (Aktiver(index) == 0) return 0;
  return SlettAktiv();
}

int DT_Nodeliste::SlettObjekt(HovedObjekt* object) {
  if (object == nullptr) return 0;
  if (m_aktiv != nullptr && m_aktiv->GetDette() == object) {
    delete object;
    return SlettAktiv();
  }
  int position = 0;
  DT_Node* node = m_forste;
  while (node != nullptr && node->GetDette() != object) {
    node = AsNode(node->GetNeste());
    ++position;
  }
  if (node == nullptr) return 0;
  DT_Node* savedNode = m_aktiv;
  int savedIndex = m_aktivIndex;
  delete object;
  m_aktiv = node;
  m_aktivIndex = position;
  SlettAktiv();
  m_aktiv = savedNode;
  m_aktivIndex = position < savedIndex ? savedIndex - 1 : savedIndex;
  // With the cursor off the index keeps its last value, but never beyond the
  // list, so that a later append starts counting at the right place.
  if (savedNode == nullptr && m_aktivIndex > m_antall - 1)
    m_aktivIndex = m_antall > 0 ? m_antall - 1 : 0;
  return 1;
}

HovedObjekt* DT_Nodeliste::TaUtAktiv() {
  if (m_aktiv == nullptr) return nullptr;
  HovedObjekt* payload = m_aktiv->GetDette();
  SlettAktiv();
  return payload;
}

HovedObjekt* DT_Nodeliste::TaUtForste() {
  if (m_forste == nullptr) return nullptr;
  m_aktiv = m_forste;
  m_aktivIndex = 0;
  return TaUtAktiv();
}

void DT_Nodeliste::SlettAlleIListen(int slettObjekter) {
  // Each round removes the first node; ends when the list is empty even
  // should SlettAktiv be overridden to refuse.
  while (m_forste != nullptr) {
    int before = m_antall;
    HovedObjekt* payload = TaUtForste();
    if (payload != nullptr && slettObjekter != 0) delete payload;
    if (m_antall >= before) break;
  }
  m_forste = m_siste = m_aktiv = nullptr;
  m_aktivIndex = 0;
  m_antall = 0;
  Endret();
}

namespace {

// Whether a sorted order (positions into the original order) is the one the
// exchange of neighbours gives. It is when no neighbours need an exchange
// and every pair it turned round may be exchanged: the elements fall into
// runs of neighbours that need no order between them; inside a run the
// original order must be kept, and every element of a run must come after
// every element of the run before (the runs further back follow from that).
// Checking the latter pair by pair is bounded: beyond the bound, the first
// and last of each run and a few spread pairs stand for their runs.
template <typename After>
bool ResultatGyldig(const std::vector<std::size_t>& result, After after) {
  const std::size_t count = result.size();
  std::vector<std::size_t> starts;  // first position of each run
  starts.push_back(0);
  for (std::size_t k = 1; k < count; ++k) {
    if (after(result[k - 1], result[k])) return false;  // neighbours to exchange
    if (after(result[k], result[k - 1])) {
      starts.push_back(k);
    } else if (result[k] < result[k - 1]) {
      return false;  // a run turned round
    }
  }
  starts.push_back(count);
  const std::size_t runs = starts.size() - 1;
  std::size_t pairs = 0;
  for (std::size_t r = 1; r < runs; ++r) {
    std::size_t a = starts[r] - starts[r - 1];
    std::size_t b = starts[r + 1] - starts[r];
    pairs += a * b;
  }
  const std::size_t budget = 32 * count + 1024;
  for (std::size_t r = 1; r < runs; ++r) {
    const std::size_t a0 = starts[r - 1], a1 = starts[r], b1 = starts[r + 1];
    if (pairs <= budget) {
      for (std::size_t x = a1; x < b1; ++x)
        for (std::size_t y = a0; y < a1; ++y)
          if (!after(result[x], result[y])) return false;
    } else {
      for (std::size_t x = a1; x < b1; ++x)
        if (!after(result[x], result[a0]) || !after(result[x], result[a1 - 1])) return false;
      for (std::size_t y = a0; y < a1; ++y)
        if (!after(result[a1], result[y]) || !after(result[b1 - 1], result[y])) return false;
      std::size_t na = a1 - a0, nb = b1 - a1;
      for (std::size_t t = 1; t <= 8; ++t) {
        std::size_t x = a1 + (t * 7919) % nb;
        std::size_t y = a0 + (t * 104729) % na;
        if (!after(result[x], result[y])) return false;
      }
    }
  }
  return true;
}

}  // namespace

int DT_Nodeliste::Sorter(int order) {
  // The payloads are exchanged between the nodes, which stay where they are,
  // into the order that exchanging neighbours by SorterObj gives (b goes
  // before a when SorterObj(a, b) says so, until no neighbours need it).
  // For any comparison whose "must come before" is transitive, every such
  // exchange sequence ends in the same order. A stable merge sort reaches
  // that order without the quadratic passes when the comparison orders the
  // elements; the result is then checked to be reachable by exchanges of
  // neighbours that the comparison allows, and when it is not (a comparison
  // with a tolerance, a text equal to its continuations, a NaN) an
  // insertion sort by exchanges of neighbours gives the order instead.
  std::vector<HovedObjekt*> items;
  items.reserve(static_cast<std::size_t>(m_antall));
  for (DT_Node* n = m_forste; n != nullptr; n = AsNode(n->GetNeste()))
    items.push_back(n->GetDette());
  const std::size_t count = items.size();
  auto after = [&](std::size_t a, std::size_t b) {
    return SorterObj(items[a], items[b], order) != 0;
  };

  std::vector<std::size_t> result(count);
  for (std::size_t k = 0; k < count; ++k) result[k] = k;
  if (count > 1) {
    std::vector<std::size_t> buffer(count);
    for (std::size_t width = 1; width < count; width *= 2) {
      for (std::size_t lo = 0; lo < count; lo += 2 * width) {
        std::size_t mid = lo + width < count ? lo + width : count;
        std::size_t hi = lo + 2 * width < count ? lo + 2 * width : count;
        std::size_t i = lo, j = mid, k = lo;
        while (i < mid && j < hi) {
          // The right-hand element goes first only when it must come before.
          if (after(result[i], result[j])) {
            buffer[k++] = result[j++];
          } else {
            buffer[k++] = result[i++];
          }
        }
        while (i < mid) buffer[k++] = result[i++];
        while (j < hi) buffer[k++] = result[j++];
      }
      result.swap(buffer);
    }
    if (!ResultatGyldig(result, after)) {
      for (std::size_t k = 0; k < count; ++k) result[k] = k;
      for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j > 0 && after(result[j - 1], result[j]); --j)
          std::swap(result[j - 1], result[j]);
    }
  }

  std::size_t k = 0;
  std::vector<HovedObjekt*> sorted(count);
  for (std::size_t m = 0; m < count; ++m) sorted[m] = items[result[m]];
  for (DT_Node* n = m_forste; n != nullptr; n = AsNode(n->GetNeste())) n->SetDette(sorted[k++]);
  m_aktiv = nullptr;
  m_aktivIndex = m_antall > 0 ? m_antall - 1 : 0;
  return 1;
}
