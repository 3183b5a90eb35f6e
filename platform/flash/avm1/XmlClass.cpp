// XML and XMLNode: parse, walk, change and write back a tree of nodes. Each
// node is a script object holding its nodeType, nodeName, nodeValue,
// attributes, childNodes and parentNode; the sibling links are read from
// the parent's childNodes.

#include "platform/flash/avm1/Interpreter.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

constexpr int kElement = 1;
constexpr int kText = 3;
// Bounds how many nodes a single parse may create; the read loop stops on reaching it.
constexpr int kMaxNodes = 1'000'000;

// The parser's status codes, as movies test them.
enum Status { OK = 0, MALFORMED_ELEMENT = -6, UNMATCHED_START = -9, UNMATCHED_END = -10 };

// A missing argument reads as undefined, so the native functions can index without checking the
// count.
Value arg(const Args& args, size_t i)
{
    return i < args.size() ? args[i] : Value();
}

// Scripts can overwrite childNodes, so anything but an array gives null and callers have to check
// for it. The result is the live array that scripts see, not a copy, and changes to its elements
// change the tree.
Object* childrenOf(Interpreter& vm, const Value& node)
{
    const Value children = vm.getMember(node, QStringLiteral("childNodes"));
    return children.isObject() && children.object->kind == Object::Kind::Array ? children.object : nullptr;
}

// The type decides where nameOrValue goes: an element gets it as nodeName, a text node as
// nodeValue, and the other member is null. Each node has its own attributes object and childNodes
// array and starts without a parent; insertChild makes the links.
Object* makeNode(Interpreter& vm, Object* proto, int type, const QString& nameOrValue)
{
    Object* node = vm.heap().make(Object::Kind::Plain, proto);
    node->set(QStringLiteral("nodeType"), Value(type));
    node->set(QStringLiteral("nodeName"), type == kElement ? Value(nameOrValue) : Value::null());
    node->set(QStringLiteral("nodeValue"), type == kText ? Value(nameOrValue) : Value::null());
    node->set(QStringLiteral("attributes"), Value(vm.newObject()));
    node->set(QStringLiteral("childNodes"), Value(vm.newArray()));
    node->set(QStringLiteral("parentNode"), Value::null());
    return node;
}

// Undoes both halves of the link, the entry in the parent's list and the node's parentNode. A node
// without a parent passes through unharmed, so insertChild can call this without asking.
void detach(Interpreter& vm, Object* node)
{
    const Value parent = vm.getMember(Value(node), QStringLiteral("parentNode"));
    if (Object* siblings = parent.isObject() ? childrenOf(vm, parent) : nullptr) {
        auto& list = siblings->elements;
        list.erase(std::remove_if(list.begin(), list.end(), [node](const Value& v) { return v.isObject() && v.object == node; }),
                   list.end());
    }
    node->set(QStringLiteral("parentNode"), Value::null());
}

void insertChild(Interpreter& vm, Object* parent, Object* child, Object* before)
{
    // Climbs from the new parent to the top, looking for the child. This comes before detach, so a
    // refused insertion leaves the child where it was. The climb ends at a parentNode that is not
    // an object, as its object pointer is null.
    for (Object* up = parent; up; up = vm.getMember(Value(up), QStringLiteral("parentNode")).object)
        if (up == child)
            return;  // a node cannot hold itself
    // A node has one parent at a time, so inserting it elsewhere moves it. Detaching must come
    // before the position is looked up, since it changes the list when both parents are the same:
    // moving c before a in [a, b, c] first leaves [a, b], then gives [c, a, b].
    detach(vm, child);
    Object* children = childrenOf(vm, Value(parent));
    if (!children)
        return;
    auto& list = children->elements;
    // A null `before` matches nothing, so the search returns the end and the child is appended.
    // The same happens when `before` is not among the children.
    auto at = std::find_if(list.begin(), list.end(), [before](const Value& v) { return before && v.isObject() && v.object == before; });
    list.insert(at, Value(child));
    child->set(QStringLiteral("parentNode"), Value(parent));
}

// Each character is translated once, so the ampersands that the entities bring in are not escaped
// again.
QString escapeXml(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QString nodeText(Interpreter& vm, const Value& node, int depth = 0)
{
    // Bounds the recursion, which would otherwise not end if a script made childNodes loop. Nodes
    // below this depth add no text.
    if (depth > 256)
        return {};
    const int type = vm.toInt32(vm.getMember(node, QStringLiteral("nodeType")));
    if (type == kText)
        return escapeXml(vm.toString(vm.getMember(node, QStringLiteral("nodeValue"))));
    // The children are written first because their text decides whether the element needs a
    // closing tag.
    QString inner;
    if (Object* children = childrenOf(vm, node))
        for (const Value& child : children->elements)
            inner += nodeText(vm, child, depth + 1);
    const Value name = vm.getMember(node, QStringLiteral("nodeName"));
    if (name.isNullish())
        return inner;  // the document itself
    QString open = QLatin1Char('<') + vm.toString(name);
    const Value attributes = vm.getMember(node, QStringLiteral("attributes"));
    // Attributes are the enumerable members of the object, so one a script adds is written out
    // too. Values are escaped; names are written as they are.
    if (attributes.isObject())
        attributes.object->forEach([&](const QString& key, Property& p) {
            if (!(p.flags & DONT_ENUM))
                open += QStringLiteral(" %1=\"%2\"").arg(key, escapeXml(vm.toString(p.value)));
        });
    // This tests the text and not the number of children, so an element whose only child is an
    // empty text node is also written in the short form.
    if (inner.isEmpty())
        return open + QLatin1String(" />");
    return open + QLatin1Char('>') + inner + QLatin1String("</") + vm.toString(name) + QLatin1Char('>');
}

// Parses `text` into the children of `document`; returns the status.
int parseInto(Interpreter& vm, Object* document, Object* nodeProto, const QString& text, bool ignoreWhite)
{
    QString body = text;
    // The declaration has to be cut out because the text is wrapped in a root below, and XML
    // allows a declaration only at the very start. The test ignores leading blanks, but the index
    // is into the untrimmed body, so the cut falls in the right place.
    const qsizetype declEnd = body.trimmed().startsWith(QLatin1String("<?xml")) ? body.indexOf(QLatin1String("?>")) : -1;
    document->set(QStringLiteral("xmlDecl"), declEnd >= 0 ? Value(body.left(declEnd + 2).trimmed()) : Value());
    if (declEnd >= 0)
        body = body.mid(declEnd + 2);
    const qsizetype doctype = body.indexOf(QLatin1String("<!DOCTYPE"));
    // Reset first, so that parsing again without a doctype does not leave the previous one behind.
    // Like the declaration, a doctype may not stand inside a root element and is taken out of the
    // body.
    document->set(QStringLiteral("docTypeDecl"), Value());
    if (doctype >= 0) {
        const qsizetype end = body.indexOf(QLatin1Char('>'), doctype);
        document->set(QStringLiteral("docTypeDecl"), Value(body.mid(doctype, end - doctype + 1)));
        body.remove(doctype, end < 0 ? body.size() : end - doctype + 1);
    }
    // Parsing replaces the old content. The array itself is kept, so a script already holding
    // childNodes sees the new nodes.
    if (Object* children = childrenOf(vm, Value(document)))
        children->elements.clear();
    // A document may hold several top-level nodes: read them inside a root of our own.
    QXmlStreamReader reader(QStringLiteral("<korvane-document>") + body + QStringLiteral("</korvane-document>"));
    // The stack of elements not yet closed; its last entry is the parent of the next node. The
    // document lies at the bottom and takes the top-level nodes.
    std::vector<Object*> open{document};
    int nodes = 0;
    reader.readNext();  // start of document
    reader.readNext();  // our root
    // atEnd is also true after an error, so malformed text ends the loop. Nodes read up to then
    // stay in the tree, and only the returned status shows the failure.
    while (!reader.atEnd() && nodes < kMaxNodes) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The qualified name keeps its prefix, so a:b is stored as "a:b".
            Object* element = makeNode(vm, nodeProto, kElement, reader.qualifiedName().toString());
            Object* attributes = vm.getMember(Value(element), QStringLiteral("attributes")).object;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes->set(a.qualifiedName().toString(), Value(a.value().toString()));
            // The element is linked to its parent before being pushed; from then on the nodes that
            // follow become its children until its end tag.
            insertChild(vm, open.back(), element, nullptr);
            open.push_back(element);
            ++nodes;
        } else if (reader.isEndElement()) {
            // The end tag of the added root arrives when only the document is left. The size test
            // keeps the document on the stack, so open.back() stays valid.
            if (open.size() > 1)
                open.pop_back();
        } else if (reader.isCharacters()) {
            // CDATA sections arrive here as well and become ordinary text nodes. Comments and
            // processing instructions match none of the branches and leave no node.
            const QString characters = reader.text().toString();
            // Drops only text that is blank throughout, such as line breaks between tags. Blanks
            // around real text are kept, since `characters` itself is not trimmed.
            if (ignoreWhite && characters.trimmed().isEmpty())
                continue;
            insertChild(vm, open.back(), makeNode(vm, nodeProto, kText, characters), nullptr);
            ++nodes;
        }
    }
    if (!reader.hasError())
        return OK;
    // Qt has a separate code for text that ends too soon, but reports mismatched tags under its
    // general not-well-formed error. Only the message tells those apart from other malformed text.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return UNMATCHED_START;
    return reader.errorString().contains(QLatin1String("mismatch"), Qt::CaseInsensitive) ? UNMATCHED_END : MALFORMED_ELEMENT;
}

// Defines a member whose value is computed at each read. The links made this way follow childNodes
// as it changes and need no updating when nodes move.
void getter(Interpreter& vm, Object* on, const char* name, NativeFunction get)
{
    Object* function = vm.newFunction(std::move(get));
    on->set(QString::fromLatin1(name), Value(), DONT_ENUM).getter = function;
}

// The sibling `offset` places from `node` in its parent's childNodes, or null.
Value sibling(Interpreter& vm, const Value& node, int offset)
{
    // Searches the parent's list for the node, so the cost grows with the number of siblings. A
    // node without a parent, or one that a script has removed from the list, gets null.
    const Value parent = vm.getMember(node, QStringLiteral("parentNode"));
    Object* children = parent.isObject() ? childrenOf(vm, parent) : nullptr;
    if (!children || !node.isObject())
        return Value::null();
    const auto& list = children->elements;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].isObject() && list[i].object == node.object) {
            // The index is made signed before adding the offset: the first child with offset -1
            // gives -1, which the range test rejects, where an unsigned index would wrap round.
            const auto at = static_cast<std::ptrdiff_t>(i) + offset;
            return at >= 0 && at < static_cast<std::ptrdiff_t>(list.size()) ? list[static_cast<size_t>(at)] : Value::null();
        }
    }
    return Value::null();
}

// `node` must be an object, as its pointer is used unchecked; the callers here make sure of that.
// The copy shares the original's prototype and has no parent.
Object* cloneNode(Interpreter& vm, const Value& node, bool deep, int depth = 0)
{
    const int type = vm.toInt32(vm.getMember(node, QStringLiteral("nodeType")));
    const Value name = vm.getMember(node, type == kElement ? QStringLiteral("nodeName") : QStringLiteral("nodeValue"));
    Object* copy = makeNode(vm, node.object->proto, type, name.isNullish() ? QString() : vm.toString(name));
    const Value attributes = vm.getMember(node, QStringLiteral("attributes"));
    Object* copied = vm.getMember(Value(copy), QStringLiteral("attributes")).object;
    // The values go into the copy's own attributes object, so later changes to one node's
    // attributes do not show on the other.
    if (attributes.isObject())
        attributes.object->forEach([&](const QString& key, Property& p) { copied->set(key, p.value); });
    // Loops over a copy of the list, so a change to childNodes while cloning cannot invalidate the
    // iteration. Each cloned child is still without a parent when inserted, so the original tree
    // is not touched. The depth limit bounds the recursion as in nodeText.
    if (deep && depth < 256)
        if (Object* children = childrenOf(vm, node))
            for (const Value& child : std::vector<Value>(children->elements))
                if (child.isObject())
                    insertChild(vm, copy, cloneNode(vm, child, true, depth + 1), nullptr);
    return copy;
}

void installNodeMethods(Interpreter& vm, Object* proto)
{
    auto method = [&](const char* name, NativeFunction f) {
        proto->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    // An empty list, or childNodes that is no longer an array, gives null here and in lastChild.
    getter(vm, proto, "firstChild", [](Interpreter& vm, const Value& self, Args&) {
        Object* children = childrenOf(vm, self);
        return children && !children->elements.empty() ? children->elements.front() : Value::null();
    });
    getter(vm, proto, "lastChild", [](Interpreter& vm, const Value& self, Args&) {
        Object* children = childrenOf(vm, self);
        return children && !children->elements.empty() ? children->elements.back() : Value::null();
    });
    getter(vm, proto, "nextSibling", [](Interpreter& vm, const Value& self, Args&) { return sibling(vm, self, 1); });
    getter(vm, proto, "previousSibling", [](Interpreter& vm, const Value& self, Args&) { return sibling(vm, self, -1); });
    method("toString", [](Interpreter& vm, const Value& self, Args&) { return Value(nodeText(vm, self)); });
    method("hasChildNodes", [](Interpreter& vm, const Value& self, Args&) {
        Object* children = childrenOf(vm, self);
        return Value(children && !children->elements.empty());
    });
    method("appendChild", [](Interpreter& vm, const Value& self, Args& args) {
        const Value child = arg(args, 0);
        if (self.isObject() && child.isObject())
            insertChild(vm, self.object, child.object, nullptr);
        return Value();
    });
    method("insertBefore", [](Interpreter& vm, const Value& self, Args& args) {
        const Value child = arg(args, 0), before = arg(args, 1);
        // A second argument that is not an object becomes null, which makes insertChild append.
        if (self.isObject() && child.isObject())
            insertChild(vm, self.object, child.object, before.isObject() ? before.object : nullptr);
        return Value();
    });
    // Cuts only the link to the parent: the node keeps its children and can be inserted again
    // elsewhere.
    method("removeNode", [](Interpreter& vm, const Value& self, Args&) {
        if (self.isObject())
            detach(vm, self.object);
        return Value();
    });
    method("cloneNode", [](Interpreter& vm, const Value& self, Args& args) {
        return self.isObject() ? Value(cloneNode(vm, self, vm.toBoolean(arg(args, 0)))) : Value();
    });
}

}  // namespace

void installXml(Interpreter& vm)
{
    // Created first because the constructors and factory methods below capture this pointer and
    // the XML prototype inherits from it.
    Object* nodeProto = vm.newObject();
    Object* nodeClass = vm.newFunction(
        [nodeProto](Interpreter& vm, const Value& self, Args& args) {
            if (!self.isObject())
                return Value();
            const int type = vm.toInt32(arg(args, 0));
            // Any type other than 3 makes an element, so these nodes are either elements or text.
            Object* made = makeNode(vm, nodeProto, type == kText ? kText : kElement, vm.toString(arg(args, 1)));
            // The script object already exists, so a node is made as a pattern and its members are
            // copied over. Its attributes object and childNodes array pass to the new node, and
            // since each call makes its own pattern, no two nodes share them.
            made->forEach([&](const QString& name, Property& p) { self.object->set(name, p.value); });
            return Value();
        },
        nodeProto);
    vm.global()->set(QStringLiteral("XMLNode"), Value(nodeClass), DONT_ENUM);
    installNodeMethods(vm, nodeProto);

    // With the node prototype behind it, a document has appendChild, firstChild and the rest
    // without defining them again. Members set on xmlProto itself, such as toString, take
    // precedence.
    Object* xmlProto = vm.heap().make(Object::Kind::Plain, nodeProto);
    Object* xmlClass = vm.newFunction(
        [nodeProto](Interpreter& vm, const Value& self, Args& args) {
            if (!self.isObject())
                return Value();
            Object* document = self.object;
            Object* blank = makeNode(vm, nodeProto, kElement, QString());
            blank->forEach([&](const QString& name, Property& p) { document->set(name, p.value); });
            // A document has the element type but a null name. nodeText recognises it by that and
            // writes its children without a tag around them.
            document->set(QStringLiteral("nodeName"), Value::null());
            document->set(QStringLiteral("status"), Value(OK));
            document->set(QStringLiteral("loaded"), Value());
            if (!args.empty() && !args[0].isNullish()) {
                // A new document has not yet had ignoreWhite set on it, so this reads the
                // prototype's value. Setting it on the document afterwards affects only later
                // parseXML calls.
                const bool ignoreWhite = vm.toBoolean(vm.getMember(self, QStringLiteral("ignoreWhite")));
                document->set(QStringLiteral("status"), Value(parseInto(vm, document, nodeProto, vm.toString(args[0]), ignoreWhite)));
            }
            return Value();
        },
        xmlProto);
    vm.global()->set(QStringLiteral("XML"), Value(xmlClass), DONT_ENUM);
    // A default shared by all documents; assigning the member on one document hides it there and
    // leaves the others alone.
    xmlProto->set(QStringLiteral("ignoreWhite"), Value(false));
    xmlProto->set(QStringLiteral("contentType"), Value(QStringLiteral("application/x-www-form-urlencoded")));
    auto method = [&](const char* name, NativeFunction f) {
        xmlProto->set(QString::fromLatin1(name), Value(vm.newFunction(std::move(f))), DONT_ENUM);
    };
    method("parseXML", [nodeProto](Interpreter& vm, const Value& self, Args& args) {
        if (!self.isObject())
            return Value();
        const bool ignoreWhite = vm.toBoolean(vm.getMember(self, QStringLiteral("ignoreWhite")));
        // The document object stays the same and only its content and status are replaced, so
        // references that a script holds to it remain usable.
        self.object->set(QStringLiteral("status"), Value(parseInto(vm, self.object, nodeProto, vm.toString(arg(args, 0)), ignoreWhite)));
        return Value();
    });
    // The new node belongs to no tree until it is inserted, and the document it is called on plays
    // no part. It gets the node prototype, not the XML one.
    method("createElement", [nodeProto](Interpreter& vm, const Value&, Args& args) {
        return Value(makeNode(vm, nodeProto, kElement, vm.toString(arg(args, 0))));
    });
    method("createTextNode", [nodeProto](Interpreter& vm, const Value&, Args& args) {
        return Value(makeNode(vm, nodeProto, kText, vm.toString(arg(args, 0))));
    });
    method("toString", [](Interpreter& vm, const Value& self, Args&) {
        QString out;
        // parseInto cut these two parts out of the text, so they are put back here, in front of
        // the nodes. They are written unescaped, being markup already.
        for (const char* name : {"xmlDecl", "docTypeDecl"}) {
            const Value part = vm.getMember(self, QString::fromLatin1(name));
            if (!part.isNullish())
                out += vm.toString(part);
        }
        return Value(out + nodeText(vm, self));
    });
    method("getBytesLoaded", [](Interpreter&, const Value&, Args&) { return Value(); });
    method("getBytesTotal", [](Interpreter&, const Value&, Args&) { return Value(); });
}

}  // namespace flash::avm1
