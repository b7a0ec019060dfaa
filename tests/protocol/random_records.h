#pragma once

#include <memory>
#include <random>

#include "protocol/wire/reflection.h"

namespace qxtest {

// Fills records of any schema type with random members through the reflection table. The records
// hold only states that survive a write and a read unchanged (optional strings never null, optional
// floats never -0.0), so a decoded copy must equal the original member for member; required strings
// and records may be null. Records nest at most maxDepth deep; some get unknown fields with numbers
// the class does not use.
class RandomRecords {
  public:
    RandomRecords(const protocol::wire::SchemaInfo& schema, unsigned seed, int maxDepth = 3)
        : schema_(schema), rng_(seed), maxDepth_(maxDepth) {}

    std::shared_ptr<void> Make(int key) { return Make(key, 0); }
    std::mt19937& rng() { return rng_; }

  private:
    std::shared_ptr<void> Make(int key, int depth);
    void FillRecord(int key, void* record, int depth);
    void Fill(const protocol::wire::FieldInfo& f, void* slot, int depth);
    void AddUnknown(protocol::wire::UnknownFieldStore& store);
    std::int64_t Integer();
    float Float(bool allowNegativeZero);
    std::string String();
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }

    const protocol::wire::SchemaInfo& schema_;
    std::mt19937 rng_;
    int maxDepth_;
};

}  // namespace qxtest
