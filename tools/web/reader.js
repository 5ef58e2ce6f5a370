// The reader's keys on an exported collection: the menu screen, the viewer, and Find,
// Continue and Return across the collection. The screens, the layout's moves, the
// pages that Minus and Plus go to and the dialogs were all drawn by the reader's own
// code when the site was exported; this script only replays them.
(function () {
  "use strict";

  var collection = window.VELLUMARK;
  var data = JSON.parse(document.getElementById("screen-data").textContent);
  var Columns = 80;
  var Cells = 80 * 25;

  // ---- What the reader keeps from screen to screen, kept for the browser tab. ----

  var StateKey = "vellumark:" + location.pathname.replace(/[^\/]*$/, "");
  var state = {};
  try {
    state = JSON.parse(sessionStorage.getItem(StateKey) || "{}") || {};
  } catch (error) {
    state = {};
  }
  // state.selected: the highlighted menu item.
  // state.search: the active search {text, match, origin: {fromMenu, selected, doc, page}}.
  // state.cont: where Continue starts, {doc, page}.
  // state.found: the page a search has just shown, {doc, page}, whose text is marked.
  function saveState() {
    try {
      sessionStorage.setItem(StateKey, JSON.stringify(state));
    } catch (error) {
      // Without storage the state lasts as long as the page.
    }
  }

  function go(address) {
    saveState();
    window.vellumarkNavigating = true;
    location.href = address;
  }

  // ---- The 80 x 25 cells of a <pre class="screen">. ----

  var Plain = { link: null, go: null, key: null, hidden: false };

  function attributeOf(span) {
    var attribute = 0;
    span.classList.forEach(function (name) {
      var value = parseInt(name.slice(1), 10);
      if (name[0] === "f") attribute |= value;
      else if (name[0] === "b") attribute |= value << 4;
      else if (name === "k") attribute |= 0x80;
    });
    return attribute;
  }

  function classesOf(attribute) {
    var classes = "f" + (attribute & 0x0f) + " b" + ((attribute >> 4) & 0x07);
    return attribute & 0x80 ? classes + " k" : classes;
  }

  function Screen(pre) {
    this.pre = pre;
    this.cells = [];
    var walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      var span = node.parentElement.closest("span");
      if (!span) continue; // a line end
      var link = span.closest("a");
      var use = {
        link: link ? link.getAttribute("href") : null,
        go: link ? link.getAttribute("data-go") : null,
        key: span.getAttribute("data-key"),
        hidden: span.hasAttribute("aria-hidden"),
      };
      var attribute = attributeOf(span);
      for (var i = 0; i < node.data.length; i++) {
        this.cells.push({ c: node.data[i], a: attribute, use: use });
      }
    }
    this.drawn = this.snapshot();
  }

  Screen.prototype.snapshot = function () {
    return this.cells.slice();
  };
  Screen.prototype.restore = function (cells) {
    this.cells = cells.slice();
    this.render();
  };
  // Writes one cell; a write keeps what the cell opens unless `use` is given.
  Screen.prototype.put = function (cell, character, attribute, use) {
    if (cell < 0 || cell >= Cells) return;
    this.cells[cell] = { c: character, a: attribute, use: use || this.cells[cell].use };
  };
  // Writes a text from a cell on, as the reader's writes run on into the next row.
  Screen.prototype.write = function (cell, text, attribute) {
    for (var i = 0; i < text.length; i++) this.put(cell + i, text[i], attribute);
  };
  Screen.prototype.overlay = function (writes) {
    for (var i = 0; i < writes.length; i++) {
      this.put(writes[i][0], collection.glyphs[writes[i][1]], writes[i][2], Plain);
    }
  };
  // Shows the cells, with the text cursor under the cell `cursor` (none when -1).
  Screen.prototype.render = function (cursor) {
    var rows = document.createDocumentFragment();
    for (var row = 0; row < 25; row++) {
      var column = 0;
      while (column < Columns) {
        var start = row * Columns + column;
        var first = this.cells[start];
        var text = "";
        while (column < Columns) {
          var at = row * Columns + column;
          var cell = this.cells[at];
          // The cursor's cell is a run of its own.
          var alone = at !== start && (at === cursor || start === cursor);
          if (cell.a !== first.a || cell.use !== first.use || alone) break;
          text += cell.c;
          column++;
        }
        var run = runElement(text, first.a, first.use);
        if (start === cursor) (run.querySelector("span") || run).classList.add("cursor");
        rows.appendChild(run);
      }
      if (row < 24) rows.appendChild(document.createTextNode("\n"));
    }
    this.pre.replaceChildren(rows);
  };

  function runElement(text, attribute, use) {
    var span = document.createElement("span");
    span.className = classesOf(attribute);
    if (use.hidden) span.setAttribute("aria-hidden", "true");
    if (use.key) span.setAttribute("data-key", use.key);
    span.textContent = text;
    if (use.link === null) return span;
    var link = document.createElement("a");
    link.setAttribute("href", use.link);
    link.setAttribute("data-go", use.go);
    link.appendChild(span);
    return link;
  }

  // ---- Dialogs over the screen: each takes the keys until it closes. ----

  var dialog = null;

  // `draw` writes the dialog over the screen and returns where the text cursor stands
  // (nothing when it is hidden).
  function openDialog(screen, draw, key) {
    var under = screen.snapshot();
    dialog = {
      redraw: function () {
        screen.cells = under.slice();
        var cursor = draw(screen);
        screen.render(cursor === undefined ? -1 : cursor);
      },
      key: key,
      close: function () {
        dialog = null;
        screen.restore(under);
      },
    };
    dialog.redraw();
  }

  // A message that waits for any key, then runs `after`.
  function showMessage(screen, draw, after) {
    openDialog(screen, draw, function () {
      dialog.close();
      if (after) after();
    });
  }

  function typedCode(character) {
    var code = collection.glyphs.lastIndexOf(character);
    var typeable = character.length === 1 && code >= 32 && code !== 127;
    return typeable && character !== "+" && character !== "-" ? code : -1;
  }

  // "Text to find": calls done(text), or done(null) after Esc or an empty entry.
  function askForText(screen, done) {
    var field = collection.field;
    var entry = "";
    openDialog(
      screen,
      function (s) {
        s.overlay(collection.findPrompt);
        s.write(field[0], entry, field[2]);
        return field[0] + entry.length;
      },
      function (name, character) {
        if (name === "Esc" || name === "Enter") {
          dialog.close();
          done(name === "Enter" && entry !== "" ? entry : null);
        } else if (name === "Backspace" || name === "Left") {
          entry = entry.slice(0, -1);
          dialog.redraw();
        } else if (character.length === 1 && typedCode(character) >= 0 && entry.length < field[1]) {
          entry += character;
          dialog.redraw();
        }
      }
    );
  }

  function reportNotFound(screen, text, after) {
    var report = collection.notFound[text.length - 1];
    showMessage(
      screen,
      function (s) {
        s.overlay(report[0]);
        for (var i = 0; i < report[1].length; i++) {
          var cell = report[1][i];
          s.put(cell, text[i], s.cells[cell].a, Plain);
        }
      },
      after
    );
  }

  function explain(screen, writes) {
    showMessage(screen, function (s) {
      s.overlay(writes);
    });
  }

  // ---- Find: letters a to z without regard to case, never across lines. ----

  function upperCase(text) {
    return text.replace(/[a-z]+/g, function (letters) {
      return letters.toUpperCase();
    });
  }

  // The first page from (doc, page) on, through the menu documents, that has a line
  // holding the text.
  function searchFrom(match, doc, page) {
    for (var d = doc; d <= collection.itemCount; d++) {
      var pages = collection.documents[d - 1];
      for (var p = d === doc ? page : 1; p <= pages.length; p++) {
        var lines = pages[p - 1];
        for (var i = 0; i < lines.length; i++) {
          if (upperCase(lines[i][0]).indexOf(match) >= 0) return { doc: d, page: p };
        }
      }
    }
    return null;
  }

  // Marks the first occurrence of the search text on every line of a found page.
  function markFoundText(screen, doc, page) {
    var match = state.search.match;
    var lines = collection.documents[doc - 1][page - 1];
    for (var i = 0; i < lines.length; i++) {
      var text = lines[i][0];
      var row = lines[i][1];
      var at = upperCase(text).indexOf(match);
      if (at < 0 || row < 1 || row > 25) continue;
      // A character at position p of a line (from 1) stands in column p + 2.
      var cell = (row - 1) * Columns + at + 2;
      screen.write(cell, text.substr(at, match.length), collection.foundAttribute);
    }
  }

  // Shows a found page: in this document, or by opening the document found.
  var showPage = null;
  var thisDocument = data.document || 0;

  function showFound(found) {
    state.found = found;
    state.cont = { doc: found.doc, page: found.page + 1 };
    state.selected = found.doc;
    if (found.doc === thisDocument) {
      saveState();
      showPage(found.page);
    } else {
      go(found.doc + ".html#page-" + found.page);
    }
  }

  function find(screen, origin) {
    state.search = null; // the prompt ends any active search
    saveState();
    askForText(screen, function (text) {
      if (text === null) return;
      var match = upperCase(text);
      var found = searchFrom(match, 1, 1);
      if (found) {
        state.search = { text: text, match: match, origin: origin };
        showFound(found);
      } else {
        reportNotFound(screen, text);
      }
    });
  }

  function returnToOrigin() {
    var origin = state.search.origin;
    state.search = null;
    state.found = null;
    state.selected = origin.selected;
    if (origin.fromMenu) {
      go("index.html");
    } else if (origin.doc === thisDocument) {
      saveState();
      showPage(origin.page);
    } else {
      go(origin.doc + ".html#page-" + origin.page);
    }
  }

  // ---- The keys. ----

  var KeyNames = {
    ArrowUp: "Up",
    ArrowDown: "Down",
    ArrowLeft: "Left",
    ArrowRight: "Right",
    PageUp: "PgUp",
    PageDown: "PgDn",
    Home: "Home",
    End: "End",
    Enter: "Enter",
    Escape: "Esc",
    Backspace: "Backspace",
    "+": "Plus",
    "-": "Minus",
  };

  function keyName(key) {
    if (KeyNames[key]) return KeyNames[key];
    if (key.length !== 1) return null;
    return /[a-z]/.test(key) ? key.toUpperCase() : key;
  }

  function listen(commands) {
    document.addEventListener("keydown", function (event) {
      if (event.ctrlKey || event.metaKey || event.altKey || window.vellumarkNavigating) return;
      var name = keyName(event.key);
      if (!name) return;
      // Enter on a link reached with Tab follows that link, as a click does.
      if (name === "Enter" && !dialog && document.activeElement.matches("a[data-go]")) return;
      if (dialog) {
        dialog.key(name, event.key);
        event.preventDefault();
      } else if (commands[name]) {
        commands[name]();
        event.preventDefault();
      }
    });
    // A click on a command word is its key; a click on a menu item opens it.
    document.querySelector("main").addEventListener("click", function (event) {
      var target = event.target.closest("[data-key], [data-go]");
      if (!target) return;
      event.preventDefault();
      if (dialog || window.vellumarkNavigating) return;
      var key = target.getAttribute("data-key") || spanKey(target);
      if (key && commands[key]) commands[key]();
      else if (target.hasAttribute("data-go") && commands.open)
        commands.open(Number(target.getAttribute("data-go")));
    });
  }

  function spanKey(link) {
    var span = link.querySelector("[data-key]");
    return span ? span.getAttribute("data-key") : null;
  }

  // ---- The menu screen. ----

  function startMenu() {
    var menu = data.menu;
    var count = menu.items.length;
    var pre = document.querySelector("#menu .screen");
    var screen = new Screen(pre);
    var selected = state.selected >= 1 && state.selected <= count ? state.selected : 1;

    function writeItem(item, attribute) {
      var cells = menu.items[item - 1];
      if (cells[0] >= 0) screen.write(cells[0], cells[1], attribute);
    }
    function paintItems() {
      for (var item = 1; item <= count; item++) writeItem(item, menu.itemAttribute);
    }
    function move(name) {
      var next = menu.moves[name][selected];
      if (!next) return;
      if (name === "First" || name === "Last") {
        paintItems();
      } else {
        writeItem(selected, menu.itemCursorAttribute);
      }
      writeItem(next, menu.highlightAttribute);
      selected = next;
      state.selected = selected;
      saveState();
      screen.render();
    }
    // Opening a document from the menu makes it the one Continue starts in, at page 2.
    function open(doc) {
      state.selected = selected;
      state.cont = { doc: doc, page: 2 };
      state.found = null;
      go(doc + ".html");
    }

    // The menu as the reader shows it on coming back: every item, then the highlight.
    if (count > 0) {
      paintItems();
      writeItem(selected, menu.highlightAttribute);
      screen.render();
    }
    var itemCount = collection.itemCount;
    listen(
      {
        Up: move.bind(null, "Back"),
        PgUp: move.bind(null, "Back"),
        Down: move.bind(null, "On"),
        PgDn: move.bind(null, "On"),
        Right: move.bind(null, "Right"),
        Left: move.bind(null, "Left"),
        Home: move.bind(null, "First"),
        End: move.bind(null, "Last"),
        Enter: function () {
          if (count > 0) open(selected);
        },
        I: open.bind(null, itemCount + 1),
        D: open.bind(null, itemCount + 2),
        F: function () {
          state.selected = selected;
          find(screen, { fromMenu: true, selected: selected });
        },
        open: open,
      }
    );
  }

  // ---- The viewer. ----

  function startViewer() {
    var sections = document.querySelectorAll("section.page");
    var last = sections.length;
    var screens = [];
    var current = 0;
    document.body.classList.add("scripted");
    if (thisDocument <= collection.itemCount) state.selected = thisDocument;

    function screenOf(page) {
      if (!screens[page]) screens[page] = new Screen(sections[page - 1].querySelector(".screen"));
      return screens[page];
    }

    showPage = function (page) {
      if (current) sections[current - 1].classList.remove("shown");
      current = page;
      var screen = screenOf(page);
      screen.cells = screen.drawn.slice();
      var found = state.found;
      if (found && state.search && found.doc === thisDocument && found.page === page) {
        markFoundText(screen, thisDocument, page);
      }
      screen.render();
      sections[page - 1].classList.add("shown");
      history.replaceState(null, "", "#page-" + page);
      saveState();
    };

    function leave() {
      go("index.html");
    }
    // Paging keys end the marking of found text (what is on screen stays until redrawn).
    function paging(action) {
      return function () {
        state.found = null;
        saveState();
        action();
      };
    }

    function continueSearch() {
      if (!state.search) return explain(screenOf(current), collection.explainContinue);
      var cont = state.cont && state.cont.doc === thisDocument ? state.cont : null;
      var doc = thisDocument;
      var page = cont ? cont.page : current + 1;
      if (page > last) {
        if (doc >= collection.itemCount) return returnToOrigin();
        doc += 1;
        page = 1;
      }
      var found = searchFrom(state.search.match, doc, page);
      if (found) showFound(found);
      else reportNotFound(screenOf(current), state.search.text, returnToOrigin);
    }

    function pageFromAddress() {
      var page = /^#page-(\d+)$/.exec(location.hash);
      var number = page ? Number(page[1]) : 1;
      return number >= 1 && number <= last ? number : 1;
    }

    showPage(pageFromAddress());
    window.addEventListener("hashchange", function () {
      if (pageFromAddress() !== current) showPage(pageFromAddress());
    });

    var pages = data.pages;
    var up = paging(function () {
      if (current === 1) leave();
      else showPage(current - 1);
    });
    var down = paging(function () {
      if (current === last) leave();
      else showPage(current + 1);
    });
    listen(
      {
        Esc: function () {
          state.search = null;
          leave();
        },
        Up: up,
        PgUp: up,
        Down: down,
        PgDn: down,
        Home: paging(function () {
          if (current !== 1) showPage(1);
        }),
        End: paging(function () {
          if (current !== last) showPage(last);
        }),
        Minus: paging(function () {
          if (current === 1) leave();
          else showPage(pages[current - 1][0]);
        }),
        Plus: paging(function () {
          var next = pages[current - 1][1];
          if (current === last || !next) leave();
          else showPage(next);
        }),
        F: function () {
          find(screenOf(current), {
            fromMenu: false,
            selected: state.selected,
            doc: thisDocument,
            page: current,
          });
        },
        C: continueSearch,
        R: function () {
          if (!state.search) explain(screenOf(current), collection.explainReturn);
          else returnToOrigin();
        },
      }
    );
  }

  // A page the browser keeps and shows again (Back, Forward) starts afresh from the
  // state the other pages left.
  window.addEventListener("pageshow", function (event) {
    if (event.persisted) location.reload();
  });

  if (data.menu) startMenu();
  else startViewer();
  window.vellumarkReady = true;
})();
