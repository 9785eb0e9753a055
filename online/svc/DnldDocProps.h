// A plan-room document kept with its drawing record, made again from its stored properties.
#pragma once

#include <memory>

class CRStrmIn;
class CSbvDnldDoc;

// The reader stands inside the document's object; its first property "Type" chooses the class
// ("Ftp", "MHC", "PlnLnk", "Pantera"), which reads the rest. None for another or missing type;
// the reader is then past the object in any case.
std::unique_ptr<CSbvDnldDoc> CreateDnldDocFromProps(CRStrmIn& in);
