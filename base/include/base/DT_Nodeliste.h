#pragma once
// The owning list with a cursor: a doubly linked list of HovedObjekt
// pointers, the active node and its index, and an auto-delete flag that
// makes the list own its payloads.
#include <vector>

#include <base/DataType.h>
#include <base/basetypes_export.h>

// Link node. Its destructor never deletes the payload. Its links are the
// list's business: only the list relinks nodes.
class BASETYPES_API DT_Node : public DataType {
 public:
  DT_Node(HovedObjekt* payload = nullptr);
  ~DT_Node() override;
  void SetForrige(HovedObjekt* node) { m_forrige = node; }
  void SetNeste(HovedObjekt* node) { m_neste = node; }
  void SetDette(HovedObjekt* payload) { m_dette = payload; }
  HovedObjekt* GetForrige() const { return m_forrige; }
  HovedObjekt* GetNeste() const { return m_neste; }
  HovedObjekt* GetDette() const { return m_dette; }

 private:
  HovedObjekt* m_forrige;  // always a DT_Node or NULL
  HovedObjekt* m_neste;    // likewise
  HovedObjekt* m_dette;
};

// The operations that give an element take "asNode": 0 gives the payload,
// any other value the DT_Node itself.
class BASETYPES_API DT_Nodeliste : public DataType {
 public:
  explicit DT_Nodeliste(int autoSlett = 1);
  DT_Nodeliste(const DT_Nodeliste&) = delete;
  DT_Nodeliste& operator=(const DT_Nodeliste&) = delete;
  ~DT_Nodeliste() override;

  int KlasseType() const override;          // -1
  const char* KlasseNavn() const override;  // "DT_Nodeliste"

 private:
  // Non-zero when b must come before a: for a non-zero order ascending, for
  // order 0 descending. Equal elements give 0. The plain list gives 0.
  virtual int SorterObj(HovedObjekt* a, HovedObjekt* b, int order);  // slot 17

 public:
  // Before the node at index (cursor ends on the new object, result 1); an
  // index not below the count appends (2); negative or NULL object: 0.
  virtual int Insert(HovedObjekt* object, int index);  // slot 18
  // Before the given node (NULL: the first); the cursor keeps its position.
  virtual int Insert(HovedObjekt* object, DT_Node* before);  // slot 19
  virtual int Aktiver(int index);                            // slot 20
  virtual int Aktiver(DT_Node* node);                        // slot 21
  // Removes the active node (never its payload).
  virtual int SlettAktiv();           // slot 22
  virtual int SlettIndex(int index);  // slot 23
  // Deletes the object (always) and removes its node.
  virtual int SlettObjekt(HovedObjekt* object);      // slot 24
  virtual void SlettAlleIListen(int slettObjekter);  // slot 25

  // -1 reads; 0 or 1 sets; returns the flag.
  int AutoSlett(int flag = -1);
  int LeggTil(HovedObjekt* object);
  // Moves every node of other to the end and deletes the other list object.
  int LeggTil(DT_Nodeliste* other, int notRead = 0);
  HovedObjekt* Forste(int asNode = 0);
  HovedObjekt* Siste(int asNode = 0);
  HovedObjekt* Aktiv(int asNode = 0);
  HovedObjekt* Forrige(int asNode = 0);
  HovedObjekt* Neste(int asNode = 0);
  // Moves the cursor to index; NULL (cursor off) outside the list.
  HovedObjekt* GetIndex(int index, int asNode = 0);
  int Index() const { return m_aktivIndex; }
  HovedObjekt* AktiverForste(int asNode = 0);
  HovedObjekt* AktiverSiste(int asNode = 0);
  HovedObjekt* AktiverNeste(int asNode = 0);
  HovedObjekt* AktiverForrige(int asNode = 0);
  // The caller owns the returned payload.
  HovedObjekt* TaUtAktiv();
  HovedObjekt* TaUtForste();
  int Antall() const { return m_antall; }
  // Stable sort by SorterObj; the cursor ends off the list. Always 1.
  int Sorter(int order = 1);

 private:
  HovedObjekt* RetNode(DT_Node* node, int asNode);
  void Endret() { m_indexGyldig = false; }
  DT_Node* NodeVedIndex(int index);

  DT_Node* m_forste;
  DT_Node* m_siste;
  DT_Node* m_aktiv;
  int m_antall;
  int m_aktivIndex;
  int m_autoSlett;
  // Index of the nodes for indexed access, rebuilt on demand after a change.
  std::vector<DT_Node*> m_indexTabell;
  bool m_indexGyldig;
};
