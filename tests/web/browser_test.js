// The browser build in headless Chromium (software WebGL2), driven through the DevTools protocol
// with touch events only, as on a phone held sideways:
//   the first scene and the main menu appear (screenshots checked by colour); touches on the
//   menu's buttons reach team selection; a match starts and runs 20 s with one finger on the
//   stick and another on the shoot button; a setting changed on the settings panel survives a
//   reload; the first tap makes the page fullscreen with audio running; a link opens a new tab;
//   nothing reaches the console as an error.
//   node browser_test.js URL [SHOT_FOLDER]     (run.sh starts the server and passes the URL)
// Prints one line per step and the timings the build is compared by.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const url = process.argv[2];
const shotDir = process.argv[3] || "";
// A phone held sideways: CSS pixels of the page at a pixel ratio of 2, so the canvas is 960x540
// (software WebGL on two cores draws more only slowly).
const W = 480, H = 270, RATIO = 2;
// The game's waits are in game time, which runs slower than the clock when frames take longer
// than 0.1 s; scene changes get room for that.
const SLOW = Number(process.env.FB_WEB_SLOW || 4);

const errors = [];
const timings = {};
let page, cdp;

function fail(msg) {
  throw new Error(msg);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (msg) => console.log("web: " + msg);

// Colour shares of a screenshot, counted in the page from a decoded copy of it. A box is
// [x0, y0, x1, y1] in fractions of the page; every share is of that box's pixels.
async function look(name, boxes) {
  const png = await page.screenshot({ type: "png" });
  if (shotDir) fs.writeFileSync(path.join(shotDir, name + ".png"), png);
  return page.evaluate(async (data, boxes) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d", { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    const out = {};
    for (const [key, b] of Object.entries(boxes)) {
      const x0 = Math.floor(b[0] * img.width), y0 = Math.floor(b[1] * img.height);
      const w = Math.max(1, Math.floor((b[2] - b[0]) * img.width)), h = Math.max(1, Math.floor((b[3] - b[1]) * img.height));
      const px = g.getImageData(x0, y0, w, h).data;
      let green = 0, blue = 0, navy = 0, white = 0, yellow = 0, n = px.length / 4;
      for (let i = 0; i < px.length; i += 4) {
        const r = px[i], gr = px[i + 1], bl = px[i + 2];
        if (gr > r + 25 && gr > bl + 25) green++;
        if (bl > r + 60 && bl > gr + 20 && bl > 150) blue++;
        if (bl > r + 10 && bl >= gr && r + gr + bl < 200) navy++;
        if (r > 215 && gr > 215 && bl > 215) white++;
        if (r > 190 && gr > 110 && bl < 110) yellow++;  // yellow to orange
      }
      out[key] = { green: green / n, blue: blue / n, navy: navy / n, white: white / n, yellow: yellow / n };
    }
    return out;
  }, png.toString("base64"), boxes);
}

// Polls screenshots until test(shares) holds; returns the shares and the time it took.
async function waitToSee(name, boxes, test, seconds) {
  const start = Date.now();
  let seen;
  while (Date.now() - start < seconds * 1000) {
    seen = await look(name, boxes);
    if (test(seen)) return { seen, ms: Date.now() - start };
    await sleep(150);
  }
  fail(`${name}: not seen within ${seconds} s (last: ${JSON.stringify(seen)})`);
}

// Touches in fractions of the page. Every event lists all fingers down, as a touch screen does.
const fingers = new Map();
function points() {
  return [...fingers.entries()].map(([id, p]) => ({ x: p[0] * W, y: p[1] * H, id, radiusX: 8, radiusY: 8, force: 1 }));
}
async function touch(type, id, fx, fy) {
  if (type !== "touchEnd") fingers.set(id, [fx, fy]);
  const changed = { x: fx * W, y: fy * H, id, radiusX: 8, radiusY: 8, force: 1 };
  if (type === "touchEnd") fingers.delete(id);
  const all = points();
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? all : all.length ? all : [changed] });
}
async function tap(fx, fy, id = 1) {
  await touch("touchStart", id, fx, fy);
  await sleep(200);  // a few frames down, as a finger is
  await touch("touchEnd", id, fx, fy);
  await sleep(300);
}

async function frameStats() {
  return page.evaluate(() => {
    const f = window.fbFrames;
    const n = Math.min(f.count, 1024);
    const med = (a) => {
      const s = a.slice(0, n).filter((v) => v > 0).sort((x, y) => x - y);
      return s.length ? { median: s[Math.floor(s.length / 2)], p95: s[Math.floor(s.length * 0.95)] } : null;
    };
    return { count: f.count, first: f.first, spacing: med(f.spacing), work: med(f.work) };
  });
}

async function prefsText() {
  return page.evaluate(() => {
    try {
      return window.Module.FS.readFile("/libsdl/fivea/football/prefs.json", { encoding: "utf8" });
    } catch (e) {
      return "";
    }
  });
}

async function open(label) {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.fbFrames && window.fbFrames.count > 0, { timeout: 20000, polling: 50 });
  const first = await page.evaluate(() => window.fbFrames.first);
  timings[label + "FirstFrameMs"] = Math.round(first);
  log(`${label}: first frame ${Math.round(first)} ms after navigation (page load ${Date.now() - t0} ms)`);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, devicePixelRatio]);
  if (size[0] !== Math.round(W * size[2]) || size[1] !== Math.round(H * size[2]))
    fail(`canvas ${size[0]}x${size[1]} is not the page at pixel ratio ${size[2]}`);
}

const MENU = { training: [0.36, 0.62, 0.64, 0.72], pitch: [0.05, 0.5, 0.3, 0.8] };
const isMenu = (s) => s.training.blue > 0.5 && s.pitch.green > 0.5;

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fb-web-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.FB_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    // Audio waits for a gesture as on a phone (headless Chromium may grant it earlier).
    args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--no-sandbox", "--mute-audio",
           "--autoplay-policy=user-gesture-required", `--window-size=${W},${H}`],
  });
  try {
    page = await browser.newPage();
    await page.setViewport({ width: W, height: H, deviceScaleFactor: RATIO, hasTouch: true, isMobile: true, isLandscape: true });
    cdp = await page.createCDPSession();
    if (process.env.FB_WEB_VERBOSE)
      await page.evaluateOnNewDocument(() => {
        for (const t of ["touchstart", "touchmove", "touchend"])
          window.addEventListener(t, (e) => { if (!e.cancelable) console.log("uncancelable " + t + " " + e.touches.length); }, true);
      });
    page.on("console", (m) => {
      if (m.type() === "error") errors.push(m.text());
      if (process.env.FB_WEB_VERBOSE) console.log(`  [${m.type()}] ${m.text()}`);
    });
    page.on("pageerror", (e) => errors.push("page error: " + e.message));
    page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()} (${r.failure() && r.failure().errorText})`));

    // A fresh install: the first scene with its privacy notice.
    await open("cold");
    const privacy = { box: [0.2, 0.2, 0.8, 0.6], ok: [0.41, 0.69, 0.59, 0.77] };
    await waitToSee("splash", privacy, (s) => s.box.navy > 0.6 && s.ok.blue > 0.6, 5 * SLOW);
    log("the first scene shows its privacy notice");
    const beforeTap = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    await tap(0.5, 0.728);
    const afterTap = await page.evaluate(() => [Module.SDL2.audioContext.state, !!document.fullscreenElement]);
    if (afterTap[0] !== "running") fail(`audio ${afterTap[0]} after the first tap (before it: ${beforeTap})`);
    if (!afterTap[1]) fail("the first tap did not make the page fullscreen");
    log(`the first tap: page fullscreen, audio running (before it: ${beforeTap})`);
    const menu = await waitToSee("menu", MENU, isMenu, 15 * SLOW);
    timings.menuAfterOkMs = menu.ms;
    log(`main menu ${menu.ms} ms after OK`);

    // A setting: the music slider set to about a third, then the panel closed.
    await tap(0.109, 0.914);
    await waitToSee("settings", { panel: [0.2, 0.3, 0.8, 0.55] }, (s) => s.panel.navy > 0.5, 2 * SLOW);
    await tap(0.552, 0.243);
    await tap(0.5, 0.818);
    await waitToSee("menu_again", MENU, isMenu, 2 * SLOW);
    const saved = await prefsText();
    const music = /"Music"\s*:\s*\{\s*"float"\s*:\s*([0-9.eE+-]+)/.exec(saved) || /"Music"\s*:\s*([0-9.eE+-]+)/.exec(saved);
    if (!music || !(Number(music[1]) > 0.15 && Number(music[1]) < 0.5)) fail(`music not saved near a third: ${saved}`);
    log(`music set to ${Number(music[1]).toFixed(2)}`);
    await sleep(500);  // the copy to IndexedDB runs in the background

    // A reload keeps it, and the notice once agreed to is not asked again.
    await open("reload");
    const back = await waitToSee("menu_after_reload", MENU, isMenu, 15 * SLOW);
    const kept = await prefsText();
    if (!kept.includes(music[1])) fail(`after a reload the music setting is gone: ${kept}`);
    log(`after a reload: music still ${Number(music[1]).toFixed(2)}, main menu after ${back.ms} ms without a notice`);

    // A link opens in a new tab, and the game goes on in this one.
    const tab = new Promise((resolve) => browser.once("targetcreated", (t) => resolve(t)));
    await tap(0.422, 0.914);  // RATE US
    const opened = await Promise.race([tab, sleep(3000).then(() => null)]);
    if (!opened) fail("RATE US opened no tab");
    log(`RATE US opened ${opened.url()} in a new tab`);
    const other = await opened.page();
    if (other) await other.close();
    await page.bringToFront();
    await waitToSee("menu_after_link", MENU, isMenu, 2 * SLOW);

    // Quick match: a fresh player opens it by a rewarded video on the notice the menu shows.
    await tap(0.5, 0.368);
    const notice = { box: [0.2, 0.2, 0.8, 0.6], video: [0.41, 0.68, 0.59, 0.73] };
    await waitToSee("quick_locked", notice, (s) => s.box.navy > 0.5 && s.video.yellow > 0.4, 2 * SLOW);
    await tap(0.5, 0.707);
    await sleep(1500);
    await look("ad_card", {});
    const start = Date.now();
    while (!/"IsTrainingModeCompletedd"\s*:\s*\{\s*"int"\s*:\s*1/.test(await prefsText())) {
      if (Date.now() - start > 5000 * SLOW) fail("the rewarded video opened nothing: " + (await prefsText()));
      await sleep(250);
    }
    log(`the rewarded video opened quick match after ${Date.now() - start} ms more`);
    await sleep(500);
    await tap(0.711, 0.707);  // back from the notice
    await waitToSee("menu_open", MENU, isMenu, 2 * SLOW);
    await tap(0.5, 0.368);
    const teams = { vs: [0.46, 0.37, 0.54, 0.44], next: [0.8, 0.86, 0.95, 0.95], back: [0.05, 0.86, 0.2, 0.95] };
    const sel = await waitToSee("select_team", teams,
      (s) => s.vs.yellow > 0.15 && s.next.blue > 0.5 && s.back.blue > 0.5, 3 * SLOW);
    log(`team selection ${sel.ms} ms after the touch on QUICK MATCH`);
    await tap(0.875, 0.903);
    const stadiums = { day: [0.1, 0.25, 0.3, 0.4], night: [0.4, 0.62, 0.6, 0.7] };
    await waitToSee("select_stadium", stadiums, (s) => s.day.blue > 0.3, 2 * SLOW);
    await tap(0.203, 0.472);

    // The match: the score bar over a green pitch.
    const MATCH = { bar: [0.36, 0.02, 0.64, 0.08], pitch: [0.3, 0.3, 0.7, 0.7] };
    const kick = await waitToSee("match_start", MATCH, (s) => s.bar.navy > 0.4 && s.pitch.green > 0.5, 10 * SLOW);
    log(`the match ${kick.ms} ms after the stadium`);
    await sleep(3000);  // the kick-off banner
    const before = await frameStats();
    const stick = [0.125, 0.778], shoot = [0.918, 0.8125];
    await touch("touchStart", 1, stick[0], stick[1]);
    const t0 = Date.now();
    let shots = 0;
    for (let i = 0; Date.now() - t0 < 20000; ++i) {
      const a = i * 0.15;
      await touch("touchMove", 1, stick[0] + 0.06 * Math.cos(a), stick[1] + 0.1 * Math.sin(a));
      if (i % 20 === 10) {
        await touch("touchStart", 2, shoot[0], shoot[1]);  // a second finger while the first steers
        await sleep(120);
        await touch("touchEnd", 2, shoot[0], shoot[1]);
        shots++;
      }
      if (i === 60) await look("match_play", {});
      await sleep(100);
    }
    await touch("touchEnd", 1, stick[0], stick[1]);
    const after = await frameStats();
    const played = after.count - before.count;
    if (played < 40) fail(`only ${played} frames in 20 s of play`);
    timings.matchFrames = played;
    timings.matchFrameSpacingMs = after.spacing;
    timings.matchFrameWorkMs = after.work;
    log(`20 s of play with ${shots} shots: ${played} frames, spacing median ${after.spacing.median.toFixed(1)} ms, ` +
        `work median ${after.work.median.toFixed(1)} ms (p95 ${after.work.p95.toFixed(1)} ms)`);
    await look("match_end", MATCH);

    // Home from the pause menu.
    await tap(0.957, 0.076);
    await sleep(800);
    await waitToSee("pause", { menu: [0.4, 0.22, 0.6, 0.28] }, (s) => s.menu.blue > 0.5, 2 * SLOW);
    await tap(0.5, 0.75);
    const home = await waitToSee("menu_after_match", MENU, isMenu, 10 * SLOW);
    log(`home from the pause menu: main menu after ${home.ms} ms`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(
  () => {
    if (errors.length) {
      console.error("web: console errors:\n  " + errors.join("\n  "));
      process.exit(1);
    }
    log("timings " + JSON.stringify(timings));
    log("passed");
  },
  (e) => {
    console.error("web: FAILED: " + e.message);
    if (errors.length) console.error("web: console errors:\n  " + errors.join("\n  "));
    process.exit(1);
  });
