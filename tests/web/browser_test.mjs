// The exported web site in a real browser: exports a collection with vellumark-build,
// opens it from the file system in headless Chromium (driven through the DevTools
// protocol on a pipe) and, for each key script, compares the screen the browser shows
// cell by cell (glyph, foreground, background, blinking) with the screen the reader
// itself shows after the same keys (reader_screen). Screenshots are kept.
//
// node browser_test.mjs VELLUMARK_BUILD COLLECTION_DIR READER_SCREEN SITE_DIR SHOTS_DIR
//
// Chromium is found as $VELLUMARK_CHROMIUM or on PATH. Without it the test is skipped
// (exit 77), unless CI is set: then it fails.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [builder, collection, readerScreenTool, siteDir, shotsDir] = process.argv.slice(2);
const Timeout = 60000;

// The DOS colours by colour code, as a browser reports them.
const Palette = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
  [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85],
  [255, 85, 255], [255, 255, 85], [255, 255, 255],
].map(([r, g, b]) => `rgb(${r}, ${g}, ${b})`);

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

function findChromium() {
  if (process.env.VELLUMARK_CHROMIUM) return process.env.VELLUMARK_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Chromium with the DevTools protocol on fds 3 (commands in) and 4 (replies out), each
// message a JSON text ended by a NUL byte.
class Browser {
  constructor(executable) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "vellumark-chromium-"));
    const args = [
      "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
      "--remote-debugging-pipe",
      `--user-data-dir=${this.profile}`,
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    this.child = spawn(executable, [...args, "about:blank"], {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
    });
    this.log = "";
    this.child.stderr.on("data", (chunk) => (this.log = (this.log + chunk).slice(-4000)));
    this.nextId = 1;
    this.waiting = new Map();
    this.received = Buffer.alloc(0);
    this.child.stdio[4].on("data", (chunk) => this.receive(chunk));
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
  }

  receive(chunk) {
    this.received = Buffer.concat([this.received, chunk]);
    for (let end = this.received.indexOf(0); end >= 0; end = this.received.indexOf(0)) {
      const message = JSON.parse(this.received.subarray(0, end).toString("utf8"));
      this.received = this.received.subarray(end + 1);
      const waiter = this.waiting.get(message.id);
      if (!waiter) continue;
      this.waiting.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = JSON.stringify({ id, method, params, sessionId });
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${method}: no answer`)), Timeout);
      this.waiting.set(id, {
        method,
        resolve: (value) => (clearTimeout(timer), resolve(value)),
        reject: (error) => (clearTimeout(timer), reject(error)),
      });
      this.child.stdio[3].write(message + "\0");
    });
  }

  async close() {
    try {
      await this.send("Browser.close");
    } catch {
      this.child.kill("SIGKILL");
    }
    await this.exited;
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// One browser tab.
class Tab {
  static async open(browser) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(browser, sessionId);
    await tab.send("Page.enable");
    await tab.send("Runtime.enable");
    await tab.send("Emulation.setDeviceMetricsOverride", {
      width: 1040, height: 720, deviceScaleFactor: 1, mobile: false,
    });
    return tab;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const answer = await this.send("Runtime.evaluate", { expression, returnByValue: true });
    if (answer.exceptionDetails) throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
    return answer.result.value;
  }

  // Waits until `expression` holds in the page, also across a page load.
  async waitFor(expression) {
    const deadline = Date.now() + Timeout;
    for (;;) {
      try {
        if (await this.evaluate(expression)) return;
      } catch {
        // the page is being replaced
      }
      if (Date.now() > deadline) throw new Error(`the page never reached: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }

  waitForReader() {
    return this.waitFor(
      "window.vellumarkReady === true && !window.vellumarkNavigating && !window.vellumarkStale");
  }

  async open(url) {
    await this.send("Page.navigate", { url });
    await this.waitForReader();
  }

  // The menu as on a fresh start: nothing kept from earlier scripts.
  async start(site) {
    await this.open(site);
    await this.evaluate("sessionStorage.clear(), window.vellumarkStale = true");
    await this.send("Page.reload");
    await this.waitForReader();
  }

  async press(token) {
    const special = {
      Up: ["ArrowUp", 38], Down: ["ArrowDown", 40], Left: ["ArrowLeft", 37],
      Right: ["ArrowRight", 39], PgUp: ["PageUp", 33], PgDn: ["PageDown", 34], Home: ["Home", 36],
      End: ["End", 35], Enter: ["Enter", 13], Esc: ["Escape", 27], Backspace: ["Backspace", 8],
    }[token];
    const characters = { Plus: "+", Minus: "-" }[token] ??
      (token.startsWith("'") ? token.slice(1, -1) : token);
    const events = special
      ? [{ key: special[0], code: special[0], windowsVirtualKeyCode: special[1] }]
      : [...characters].map((character) => ({ key: character, text: character }));
    for (const event of events) {
      const type = special ? "rawKeyDown" : "keyDown";
      await this.send("Input.dispatchKeyEvent", { type, ...event });
      await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
      await this.waitForReader();
    }
  }

  // The screen on show: its rows and, cell by cell, the colours the browser paints.
  screen() {
    return this.evaluate(`(() => {
      const pre = [...document.querySelectorAll("pre.screen")].find((p) => p.getClientRects().length > 0);
      const cells = [];
      const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const span = node.parentElement.closest("span");
        if (!span) continue;
        const style = getComputedStyle(span);
        for (const character of node.data) {
          cells.push([style.color, style.backgroundColor, style.animationName]);
        }
      }
      return { rows: pre.textContent.split("\\n"), cells,
               address: location.pathname.split("/").pop() + location.hash };
    })()`);
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }
}

function readerScreen(from, keys) {
  const year = String(new Date().getFullYear());
  const run = spawnSync(readerScreenTool, [from, year, keys], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`reader_screen "${keys}": ${run.stderr}`);
  return JSON.parse(run.stdout);
}

function expectedLook(attribute) {
  const blink = attribute & 128 ? "blink" : "none";
  return [Palette[attribute & 15], Palette[(attribute >> 4) & 7], blink];
}

// Compares the browser's screen with the reader's; reports the first cell that differs.
function compareScreens(name, shown, reader) {
  for (let row = 0; row < 25; row++) {
    const text = JSON.stringify(shown.rows[row]);
    const expected = JSON.stringify(reader.rows[row]);
    const message = `${name}: row ${row + 1} reads\n  ${text}\nin the browser, the reader shows\n  ${expected}`;
    if (!check(shown.rows[row] === reader.rows[row], message)) return;
  }
  if (!check(shown.cells.length === 2000, `${name}: ${shown.cells.length} cells`)) return;
  for (let cell = 0; cell < 2000; cell++) {
    const expected = expectedLook(reader.attributes[cell]);
    const actual = shown.cells[cell];
    const place = `column ${(cell % 80) + 1}, row ${Math.floor(cell / 80) + 1}`;
    const message = `${name}: ${place} looks ${actual.join(" / ")}, the reader's attribute ` +
      `${reader.attributes[cell]} is ${expected.join(" / ")}`;
    if (!check(actual.every((value, i) => value === expected[i]), message)) return;
  }
}

// Key scripts in the scripted terminal's words, run from a fresh start both in the
// reader and in the browser. The demo has 14 items in one column and a document of
// sections ("Pages and sections", item 4).
const Scripts = [
  ["menu", ""],
  ["menu-down", "Down Down Down"],
  ["menu-up-wraps", "Up"],
  ["menu-down-wraps", "End Down"],
  ["menu-end-home", "End Up Home"],
  ["menu-across-refused", "Down Right Left"],
  ["menu-pgdn-pgup", "PgDn PgDn PgUp"],
  ["open-item", "Down Enter"],
  ["page-down", "Enter PgDn"],
  ["page-down-up", "Enter Down Down Up"],
  ["page-end", "Enter End"],
  ["page-end-home", "Enter End Home"],
  ["page-up-leaves", "Down Enter PgUp"],
  ["page-down-leaves", "End Enter End Down"],
  ["plus", "Down Down Down Enter Plus"],
  ["plus-plus-minus", "Down Down Down Enter Plus Plus Minus"],
  ["minus-mid-section", "Down Down Down Enter Plus PgDn Minus"],
  ["minus-leaves", "Down Down Down Enter Minus"],
  ["esc-back-to-menu", "Down Down Enter PgDn Esc"],
  ["information", "Down I"],
  ["distribution", "D End"],
  ["find-prompt", "F 'pag'"],
  ["find-from-menu", "F 'section' Enter"],
  ["find-continue", "F 'section' Enter C"],
  ["find-continue-continue", "F 'section' Enter C C C"],
  ["find-return-to-menu", "Down F 'section' Enter C R"],
  ["find-then-esc", "F 'Options' Enter Esc"],
  ["find-in-viewer-return", "End Enter F 'HIGHLIGHT' Enter R"],
  ["find-in-viewer-found", "End Enter F 'highlight' Enter"],
  ["find-cancelled", "Enter F 'x' Esc"],
  ["not-found", "Enter F 'zqxj' Enter"],
  ["information-is-not-searched", "F 'fourteen' Enter"],
  ["not-found-closed", "Enter F 'zqxj' Enter Esc"],
  ["explain-continue", "Enter C"],
  ["explain-return", "Enter R"],
];

// A menu of 70 items in four columns, with other settings than the demo's: the
// layout's wrap-around moves across columns, and the pattern on lines 1 and 25.
const WideScripts = [
  ["wide-menu", ""],
  ["wide-right", "Right Right Right Right"],
  ["wide-right-empty-slot", "End Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Right"],
  ["wide-left", "Left Left"],
  ["wide-up-wraps", "Up"],
  ["wide-home-end", "Right End Home"],
  ["wide-open", "Right Enter"],
];

function writeWideCollection(directory) {
  const source = path.join(directory, "source");
  fs.mkdirSync(source, { recursive: true });
  fs.writeFileSync(path.join(source, "collection.txt"), [
    "TitleText = A menu of seventy items", "MenuFooterText = \"Footer of the year 2026\"",
    "GridColumns = 7 25 43 61", "OptionsEnabled = no", "PrintSaveEnabled = no",
    "PatternOnLines1And25 = yes", "TextBorderOn = no", "OddLinePattern = \u2591 ",
    "EvenLinePattern = \" \u2592\"", "MenuItemColours = light grey on black",
    "HighlightBarColours = yellow on magenta", "PatternColours = dark grey on black", "",
  ].join("\n"));
  const items = [];
  for (let i = 1; i <= 70; i++) items.push(`page.txt | Item ${i}`);
  fs.writeFileSync(path.join(source, "items.txt"), items.join("\n") + "\n");
  const document = "@title One Page\n= A title\nSome text\n";
  for (const name of ["page.txt", "information.txt", "distribution.txt"]) {
    fs.writeFileSync(path.join(source, name), document);
  }
  const compiled = path.join(directory, "collection");
  const run = spawnSync(builder, ["compile", source, compiled], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`compile failed: ${run.stderr}`);
  return compiled;
}

function exportSite(from, to) {
  fs.rmSync(to, { recursive: true, force: true });
  const exported = spawnSync(builder, ["export-html", from, to], { encoding: "utf8" });
  if (exported.status !== 0) throw new Error(`export-html failed: ${exported.stderr}`);
}

// Runs each key script from a fresh start in the reader and in the browser.
async function compareScripts(tab, from, site, scripts) {
  const index = pathToFileURL(path.join(site, "index.html")).href;
  for (const [name, keys] of scripts) {
    await tab.start(index);
    for (const token of keys.split(" ").filter(Boolean)) await tab.press(token);
    compareScreens(name, await tab.screen(), readerScreen(from, keys));
    await tab.screenshot(path.join(shotsDir, `${name}.png`));
  }
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  exportSite(collection, siteDir);

  // Nothing outside the site: no address of the web in any file.
  for (const file of fs.readdirSync(siteDir)) {
    const text = fs.readFileSync(path.join(siteDir, file), "utf8");
    check(!/https?:/i.test(text), `${file} names an address on the web`);
  }
  // Every page of a document is in its file as text, addressable without scripts.
  const document4 = fs.readFileSync(path.join(siteDir, "4.html"), "utf8");
  const sections = document4.match(/<section class="page" id="page-\d+"/g) || [];
  check(sections.length >= 3, `4.html holds ${sections.length} pages`);

  const chromium = findChromium();
  if (!chromium) {
    console.log("chromium not found: set VELLUMARK_CHROMIUM or put chromium on PATH");
    process.exit(process.env.CI ? 1 : 77);
  }
  const browser = new Browser(chromium);
  try {
    const tab = await Tab.open(browser);
    const site = pathToFileURL(path.join(siteDir, "index.html")).href;
    await compareScripts(tab, collection, siteDir, Scripts);
    const wide = writeWideCollection(fs.mkdtempSync(path.join(os.tmpdir(), "vellumark-wide-")));
    exportSite(wide, `${siteDir}-wide`);
    await compareScripts(tab, wide, `${siteDir}-wide`, WideScripts);
    fs.rmSync(path.dirname(wide), { recursive: true, force: true });

    // The highlight in the colours MENU.DAT gives it (lines 14 and 15).
    await tab.start(site);
    const settings = fs.readFileSync(path.join(collection, "MENU.DAT"), "latin1").split(/\r?\n/);
    const highlight = [Palette[Number(settings[13])], Palette[Number(settings[14])]];
    const menu = await tab.screen();
    const row = menu.rows.findIndex((text) => text.includes(" Welcome "));
    const column = menu.rows[row].indexOf(" Welcome ");
    for (let i = 0; i < " Welcome ".length; i++) {
      const [color, background] = menu.cells[row * 80 + column + i];
      check(color === highlight[0] && background === highlight[1],
        `the highlighted item is ${color} on ${background}, MENU.DAT says ${highlight.join(" on ")}`);
    }

    // A page addressed by its number opens on that page.
    await tab.open(pathToFileURL(path.join(siteDir, "4.html")).href + "#page-3");
    const pageThree = readerScreen(collection, "Down Down Down Enter PgDn PgDn");
    compareScreens("address-page-3", await tab.screen(), pageThree);

    // A click on an item opens it.
    await tab.start(site);
    await tab.evaluate(`document.querySelector('a[data-go="2"]').click()`);
    await tab.waitForReader();
    compareScreens("click-item", await tab.screen(), readerScreen(collection, "Down Enter"));

    // Find finds what the reader finds, in the same order: Continue after Continue
    // until the search comes back to where it began.
    for (const word of ["the", "PgDn", "colour"]) {
      let keys = `F '${word}' Enter`;
      await tab.start(site);
      for (const token of keys.split(" ")) await tab.press(token);
      for (let step = 0; step < 40; step++) {
        const shown = await tab.screen();
        compareScreens(`find "${word}" step ${step}`, shown, readerScreen(collection, keys));
        if (shown.address === "index.html" || failures.length) {
          console.log(`find "${word}": ${step + 1} screens alike, ending on ${shown.address}`);
          break;
        }
        keys += " C";
        await tab.press("C");
      }
    }

    // Back in the browser's history shows the menu as the reader would after Esc.
    await tab.start(site);
    for (const token of ["Down", "Enter"]) await tab.press(token);
    await tab.evaluate("history.back()");
    await tab.waitFor("location.pathname.endsWith('index.html')");
    await tab.waitForReader();
    await tab.press("Down");
    const afterEsc = readerScreen(collection, "Down Enter Esc Down");
    compareScreens("history-back", await tab.screen(), afterEsc);

    // Enter on an item reached from the keyboard's focus opens that item.
    await tab.start(site);
    await tab.evaluate(`document.querySelector('a[data-go="3"]').focus()`);
    await tab.press("Enter");
    compareScreens("focused-item", await tab.screen(), readerScreen(collection, "Down Down Enter"));

    // Found text blinks, except for those who ask for less motion.
    await tab.start(site);
    for (const token of ["F", "'section'", "Enter"]) await tab.press(token);
    const blinking = (await tab.screen()).cells.filter((cell) => cell[2] === "blink").length;
    check(blinking > 0, "no found text blinks");
    await tab.send("Emulation.setEmulatedMedia", {
      features: [{ name: "prefers-reduced-motion", value: "reduce" }],
    });
    const still = await tab.screen();
    check(still.cells.every((cell) => cell[2] === "none"), "found text blinks under reduced motion");
    await tab.screenshot(path.join(shotsDir, "find-reduced-motion.png"));
  } finally {
    await browser.close();
  }
}

main().then(
  () => {
    for (const failure of failures) console.log(`FAILED: ${failure}`);
    console.log(failures.length ? `${failures.length} checks failed` : "the web site reads like the reader");
    process.exit(failures.length ? 1 : 0);
  },
  (error) => {
    console.log(`FAILED: ${error.stack}`);
    process.exit(1);
  }
);
