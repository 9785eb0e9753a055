// Binding data sources and fields by name.
#include "data/DataLayer.h"

#include <stdexcept>

// Turns names into pointers in two passes, first the source names, then the binding table, whose
// source numbers pick from the first pass; the first name not found ends it with false and a
// message, leaving earlier bindings in the vectors.
bool CRDataBase::BindFields(std::vector<CRDataSrc*>& sources, const QStringList& names,
                            std::vector<CRDataFld*>& fields, const std::vector<RDataFieldBind>& table,
                            QString& error) const
{
    sources.assign(size_t(names.size()), nullptr);
    for (qsizetype i = 0; i < names.size(); ++i) {
        sources[size_t(i)] = GetSource(names[i]);
        if (!sources[size_t(i)]) {
            error = QStringLiteral("Data source \"%1\" not in schema.").arg(names[i]);
            return false;
        }
    }
    for (const RDataFieldBind& bind : table) {
        if (bind.source < 0 || bind.source >= int(sources.size()) || bind.field < 0)
            throw std::invalid_argument("no such source or field number");
        // The vector grows to fit the field number, and new slots that no binding fills stay null.
        if (size_t(bind.field) >= fields.size())
            fields.resize(size_t(bind.field) + 1, nullptr);
        CRDataFld* field = sources[size_t(bind.source)]->FindField(bind.name);
        if (!field) {
            error = QStringLiteral("Field \"%1\" not found in data source \"%2\".")
                        .arg(bind.name, names[bind.source]);
            return false;
        }
        fields[size_t(bind.field)] = field;
    }
    return true;
}
