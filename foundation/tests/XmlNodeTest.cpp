// XML node walker: callbacks in document order, the stop flag, handler cascades, failed loads
// and entities that are never fetched.
#include "foundation/xml/XmlNode.h"

#include "platform/testing/TestEnv.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records every call as a line; an optional hook may stop the walk.
class Recorder : public CRXmlNode {
public:
    // The two numbers switch the reporting of attributes and of children. The node may be left out
    // by a handler that gets its document from LoadText or LoadFile.
    Recorder(int attrs, int children, const RXmlDomNode& node = {}) : CRXmlNode(attrs, children, node) {}

    void OnAttribute(const QString& name, const QString& value) override
    {
        Log(QStringLiteral("attr %1=%2").arg(name, value));
    }
    void OnText(const QString& text) override { Log(QStringLiteral("text %1").arg(text)); }
    // With descend set, each child gets a Recorder of its own that walks it at once, inside the
    // parent's walk. Its lines are added with two more spaces, so the indentation of a line in the
    // outermost list shows how deep it was reported.
    void OnChildElement(const QString& name, const RXmlDomNode& child) override
    {
        Log(QStringLiteral("child %1").arg(name));
        if (descend) {
            Recorder sub(1, 1, child);
            sub.descend = true;
            // Lines are compared before any indentation is added, so one stopAt text works at
            // every depth.
            sub.stopAt = stopAt;
            sub.Walk();
            for (const QString& line : sub.calls)
                calls << QStringLiteral("  ") + line;
            // Each handler has its own stop flag. Without passing it on, the parent would carry on
            // with the next sibling.
            if (sub.IsStopped())
                Stop();
        }
    }
    void OnEnd() override { Log(QStringLiteral("end")); }

    void Log(const QString& line)
    {
        // The line is recorded before the check, so the one that caused the stop is the last in
        // the list.
        calls << line;
        if (line == stopAt)
            Stop();
    }

    QStringList calls;
    QString stopAt;
    bool descend = false;
};

// The attributes are out of alphabetical order on purpose, so sorted output would be noticed.
// Comments, a CDATA section, a prefixed element and an entity cover the other cases the walker has
// to tell apart.
const char* const kDoc =
    "<?xml version=\"1.0\"?>\n"
    "<!-- top comment -->\n"
    "<Reply zeta=\"1\" alpha=\"2\" Mid=\"3\">\n"
    "  <Item id=\"7\">first<![CDATA[<raw>]]>after</Item>\n"
    "  <!-- inner comment -->\n"
    "  <ns:Empty ns:x=\"y\" xmlns:ns=\"urn:a\"/>\n"
    "  tail &amp; more\n"
    "</Reply>\n";

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

}  // namespace

TEST(XmlNode, RootHandlerSeesOnlyTheRootElementThenEnd)
{
    Recorder root(1, 1);
    QString error;
    ASSERT_TRUE(root.LoadText(QString::fromUtf8(kDoc), error)) << error.toStdString();
    root.Walk();
    // The root handler stands on the document node, not on Reply, so its one child is the root
    // element. The comment in front of it is not reported, and nothing inside Reply appears unless
    // a handler descends.
    EXPECT_EQ(root.calls, Lines({"child Reply", "end"}));
}

TEST(XmlNode, CascadeReportsAttributesTextAndChildrenInDocumentOrder)
{
    Recorder root(1, 1);
    root.descend = true;
    QString error;
    ASSERT_TRUE(root.LoadText(QString::fromUtf8(kDoc), error));
    root.Walk();
    // Whitespace between elements is not reported, but a text with other content keeps its line
    // breaks and blanks. The CDATA section arrives as a separate text between "first" and "after".
    // Prefixes stay part of the names, and the xmlns declaration is an ordinary attribute.
    EXPECT_EQ(root.calls, Lines({
                              "child Reply",
                              "  attr zeta=1",
                              "  attr alpha=2",
                              "  attr Mid=3",
                              "  child Item",
                              "    attr id=7",
                              "    text first",
                              "    text <raw>",
                              "    text after",
                              "    end",
                              "  child ns:Empty",
                              "    attr ns:x=y",
                              "    attr xmlns:ns=urn:a",
                              "    end",
                              "  text \n  tail & more\n",
                              "  end",
                              "end",
                          }));
}

TEST(XmlNode, FlagsChooseWhatAWalkReports)
{
    Recorder root(1, 1);
    QString error;
    ASSERT_TRUE(root.LoadText(QStringLiteral("<a k=\"v\"><b/>text</a>"), error));
    const RXmlDomNode a = root.Node().Child(0);
    ASSERT_EQ(GetXmlNodeName(a), QStringLiteral("a"));

    struct Case { int attrs; int children; QStringList calls; };
    // The end is reported even when both flags are off. Turning off children also turns off text.
    const Case cases[] = {
        {0, 0, Lines({"end"})},
        {1, 0, Lines({"attr k=v", "end"})},
        {0, 1, Lines({"child b", "text text", "end"})},
    };
    for (const Case& c : cases) {
        Recorder r(c.attrs, c.children, a);
        r.Walk();
        EXPECT_EQ(r.calls, c.calls) << c.attrs << c.children;
    }
    Recorder leaf(1, 1, a.Child(0));
    leaf.Walk();
    EXPECT_EQ(leaf.calls, Lines({"end"}));
}

TEST(XmlNode, StopFlagEndsTheWalkWithoutEnd)
{
    Recorder root(1, 1);
    QString error;
    ASSERT_TRUE(root.LoadText(QStringLiteral("<a p=\"1\" q=\"2\" r=\"3\"><b/><c/><d/></a>"), error));
    const RXmlDomNode a = root.Node().Child(0);

    Recorder onAttr(1, 1, a);
    onAttr.stopAt = QStringLiteral("attr q=2");
    onAttr.Walk();
    // Stopping among the attributes skips the rest of them, all children and the end call, so a
    // handler cannot rely on OnEnd for cleanup.
    EXPECT_EQ(onAttr.calls, Lines({"attr p=1", "attr q=2"}));
    EXPECT_TRUE(onAttr.IsStopped());

    Recorder onChild(1, 1, a);
    onChild.stopAt = QStringLiteral("child c");
    onChild.Walk();
    EXPECT_EQ(onChild.calls, Lines({"attr p=1", "attr q=2", "attr r=3", "child b", "child c"}));

    // A second walk starts afresh and reports everything again.
    onChild.calls.clear();
    // Walk resets the stop flag itself, but stopAt belongs to the recorder and would stop the
    // second walk at the same child. The seven lines are three attributes, three children and the
    // end.
    onChild.stopAt.clear();
    onChild.Walk();
    EXPECT_EQ(onChild.calls.size(), 7);
    EXPECT_EQ(onChild.calls.last(), QStringLiteral("end"));
    EXPECT_FALSE(onChild.IsStopped());
}

TEST(XmlNode, AChildThatStopsStopsItsParent)
{
    Recorder root(1, 1);
    root.descend = true;
    root.stopAt = QStringLiteral("attr id=7");
    QString error;
    ASSERT_TRUE(root.LoadText(QString::fromUtf8(kDoc), error));
    root.Walk();
    EXPECT_TRUE(root.IsStopped());
    // The stop happens two levels down, in the handler for Item, and passes through Reply's
    // handler to the root. Hence the four spaces, and no end line from any level behind it.
    EXPECT_EQ(root.calls.last(), QStringLiteral("    attr id=7"));
    EXPECT_FALSE(root.calls.contains(QStringLiteral("end")));
}

TEST(XmlNode, FailedLoadsNameTheFileOrQuoteTheStartOfTheText)
{
    Recorder r(1, 1);
    QString error;
    EXPECT_FALSE(r.LoadText(QString(), error));
    // An empty text is a failed load, not an empty document.
    EXPECT_EQ(error, QStringLiteral("Can't load text \"\""));
    EXPECT_FALSE(r.LoadText(QStringLiteral("<a><b></a>"), error));
    EXPECT_EQ(error, QStringLiteral("Can't load text \"<a><b></a>\""));
    // After a failed load there is no partial tree to walk; the node is null.
    EXPECT_TRUE(r.Node().IsNull());

    // A reply body may hold tokens: only its first 200 characters are quoted.
    const QString body = QStringLiteral("<reply token=\"") + QString(500, u'k') + QStringLiteral("\">");
    // The token is never closed, so parsing fails. The body has 14 + 500 + 2 = 516 characters, and
    // the dots are added only because it was cut; the short text above is quoted without them.
    EXPECT_FALSE(r.LoadText(body, error));
    EXPECT_EQ(error, QStringLiteral("Can't load text \"%1...\"").arg(body.left(200)));

    const QString missing = vrnotest::MakeTempFolder() + QStringLiteral("/none.xml");
    EXPECT_FALSE(r.LoadFile(missing, error));
    EXPECT_EQ(error, QStringLiteral("Can't load file \"%1\"").arg(missing));
}

TEST(XmlNode, LoadsFilesInTheirDeclaredEncoding)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/latin.xml");
    // Byte E9 is é in ISO-8859-1 but broken UTF-8 in this place, so the load succeeds only if the
    // declared encoding is followed.
    ASSERT_TRUE(vrnotest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n v=\"\xE9t\xE9\"/>"));
    Recorder root(1, 1);
    QString error;
    ASSERT_TRUE(root.LoadFile(path, error)) << error.toStdString();
    Recorder n(1, 0, root.Node().Child(0));
    n.Walk();
    EXPECT_EQ(n.calls, (QStringList{QString::fromUtf8("attr v=\xC3\xA9t\xC3\xA9"), QStringLiteral("end")}));
}

TEST(XmlNode, ExternalEntitiesAreNeverFetched)
{
    const QString secret = vrnotest::MakeTempFolder() + QStringLiteral("/secret.txt");
    // The file really exists and can be read. Were the entity resolved, its content would turn up
    // in the text below, so the test cannot pass merely because the file is missing.
    ASSERT_TRUE(vrnotest::WriteFile(secret, "TOP-SECRET"));
    const QString text = QStringLiteral("<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://%1\"><!ENTITY in \"inner\">]>"
                                        "<r>a &in; &ext; b</r>").arg(secret);
    Recorder root(1, 1);
    root.descend = true;
    QString error;
    ASSERT_TRUE(root.LoadText(text, error)) << error.toStdString();
    root.Walk();
    // The internal entity is expanded and the external one leaves nothing, which is why two blanks
    // stand before the b. The load itself still succeeds.
    EXPECT_EQ(root.calls, Lines({"child r", "  text a inner  b", "  end", "end"}));
}

TEST(XmlNode, EntityExpansionIsBounded)
{
    QString decl = QStringLiteral("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">");
    const char* prev = "a";
    const char* names[] = {"b", "c", "d", "e", "f", "g"};
    // Each entity refers ten times to the one before it. a has 10 characters, b 100, and g would
    // have 10 million, from a declaration of a few hundred characters. The load must fail instead
    // of building that text.
    for (const char* name : names) {
        QString body;
        for (int i = 0; i < 10; ++i)
            body += QStringLiteral("&%1;").arg(QLatin1String(prev));
        decl += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QLatin1String(name), body);
        prev = name;
    }
    Recorder root(1, 1);
    QString error;
    EXPECT_FALSE(root.LoadText(decl + QStringLiteral("]><r>&g;</r>"), error));
}

TEST(XmlNode, DeepDocumentsLoadAndFreeWithoutRecursion)
{
    // One stack frame per level would run out of stack at this depth, whether in parsing or in
    // freeing the tree.
    const int depth = 200000;
    QString text;
    // Each level takes three characters for the opening and four for the closing tag.
    text.reserve(depth * 7 + 8);
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<e>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</e>");
    QString error;
    {
        // The inner block destroys the handler before the test ends, so releasing the deep tree is
        // part of what is tested.
        Recorder root(1, 1);
        ASSERT_TRUE(root.LoadText(text, error));
        RXmlDomNode node = root.Node();
        // The first step goes from the document node to the outermost element, so as many steps as
        // there are levels end on the innermost one.
        for (int i = 0; i < depth; ++i)
            node = node.Child(0);
        EXPECT_EQ(GetXmlNodeName(node), QStringLiteral("e"));
        EXPECT_FALSE(node.HasChildNodes());
    }
}

TEST(XmlNode, NodeNamesAndValues)
{
    Recorder root(1, 1);
    QString error;
    ASSERT_TRUE(root.LoadText(QStringLiteral("<a>t<![CDATA[c]]></a>"), error));
    const RXmlDomNode doc = root.Node();
    EXPECT_EQ(GetXmlNodeName(doc), QStringLiteral("#document"));
    const RXmlDomNode a = doc.Child(0);
    // An element has no value of its own; its text sits in its child nodes.
    EXPECT_EQ(GetXmlNodeValue(a), QString());
    EXPECT_EQ(GetXmlNodeName(a.Child(0)), QStringLiteral("#text"));
    EXPECT_EQ(GetXmlNodeValue(a.Child(0)), QStringLiteral("t"));
    // Text and CDATA keep different node names, although a walk reports both through OnText.
    EXPECT_EQ(GetXmlNodeName(a.Child(1)), QStringLiteral("#cdata-section"));
    // An index past the last child gives a null node, and a null node can be asked for children in
    // turn, so chained Child calls need only one check at the end.
    EXPECT_TRUE(a.Child(2).IsNull());
    EXPECT_TRUE(RXmlDomNode().Child(0).IsNull());
}
