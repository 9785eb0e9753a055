// The shared information of a drawing (the ".vnxxml" file): the project record, the project's
// FTP settings without passwords, and per shared drawing its record, view, scales, the
// standard extensions its measurements use and copies of the shared measurements and
// annotations.
#pragma once

#include "foundation/Scale.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/ftp/SbvFtpSite.h"

#include <memory>
#include <vector>

class CSbvDox;
class CSbvExtStd;
class CSbvShrInfo;
class CSbvXmlWriter;
class CSorbelDwg;

class CSbvShrDwg {
public:
    explicit CSbvShrDwg(CSbvShrInfo& owner);
    CSbvShrDwg(const CSbvShrDwg& other, CSbvShrInfo& owner);
    ~CSbvShrDwg();

    // The view, the drawing's record and the doxel under edit, or else every selected one.
    void SetFromDwg(const CSorbelDwg& dwg, const QString& view);
    // The extension of its trace and its scale (the page scale first, a detail scale once),
    // then a copy of the doxel.
    void AddDox(const CSbvDox& dox, const CSorbelDwg& dwg);

    void SetView(const QString& view) { m_view = view; }
    // Each reads one element's text as a property stream and appends in file order.
    void ReadDwgTag(const QString& text);
    void ReadExt(const QString& text);
    void ReadScale(const QString& text);
    void ReadDox(const QString& text);
    void WriteDwgTag(QString& text) const;

    // An empty ID gives the first scale; none when missing.
    const CRScaleDet* FindScale(const QString& scaleId) const;

    const QString& GetView() const { return m_view; }
    const CSbvDwgTag& GetDwgTag() const { return m_tag; }
    CSbvDwgTag& GetDwgTag() { return m_tag; }
    const std::vector<std::unique_ptr<CRScaleDet>>& GetScales() const { return m_scales; }
    const std::vector<std::unique_ptr<CSbvExtStd>>& GetExts() const { return m_exts; }
    const std::vector<std::unique_ptr<CSbvDox>>& GetDoxs() const { return m_doxs; }
    CSbvShrInfo& GetOwner() const { return m_owner; }

private:
    CSbvShrInfo& m_owner;
    QString m_view;
    CSbvDwgTag m_tag;
    std::vector<std::unique_ptr<CRScaleDet>> m_scales;
    std::vector<std::unique_ptr<CSbvExtStd>> m_exts;
    std::vector<std::unique_ptr<CSbvDox>> m_doxs;
};

class CSbvShrInfo {
public:
    enum Method : int { MethNone = 0, MethGuid = 1, MethRemID = 2, MethFtp = 3 };

    CSbvShrInfo();
    CSbvShrInfo(const CSbvShrInfo& other);
    CSbvShrInfo& operator=(const CSbvShrInfo& other);
    ~CSbvShrInfo();

    // The project record and its stored FTP settings; a shared drawing made from the drawing.
    void AddDrawing(const CSbvProj& proj, const CSorbelDwg& dwg, const QString& view);
    // An empty shared drawing, for a reader.
    CSbvShrDwg& AddDrawing();

    // The file; false with the reason when it could not be written.
    bool Write(const QString& path, QString* error = nullptr) const;
    // The whole text as written.
    QString MakeText() const;

    // The name "Guid", "RemID" or "Ftp"; any other gives none.
    void SetMethod(const QString& name);
    int GetMethod() const { return m_method; }
    void ReadProj(const QString& text);
    // The scrambled hexadecimal text; the settings never keep a password that came with it.
    void ReadFtpSite(const QString& hex);

    const CSbvProj& GetProj() const { return m_proj; }
    const CSbvFtpSite* GetFtpSite() const { return m_ftp.get(); }
    const std::vector<std::unique_ptr<CSbvShrDwg>>& GetDwgs() const { return m_dwgs; }

private:
    void Build(CSbvXmlWriter& xml) const;

    int m_method = MethNone;
    std::unique_ptr<CSbvFtpSite> m_ftp;
    CSbvProj m_proj;
    std::vector<std::unique_ptr<CSbvShrDwg>> m_dwgs;
};
